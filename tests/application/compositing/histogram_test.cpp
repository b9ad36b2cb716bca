// histogram.query: the argument reader's refusals, the sample grid and the
// counts of layers and of the display composite against a NumPy reference,
// and the node histograms of the compositing graph.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "application/adjustments/adjustment_session.h"
#include "application/compositing/histogram_arguments.h"
#include "reference_script.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::AdjustmentSession;

// The reference's counts of a plane on the grid of the budget.
nlohmann::json reference_counts(const std::vector<std::uint32_t>& plane, std::uint64_t width, std::uint64_t height,
                                std::uint32_t budget) {
  // The pixels travel through a file in a temporary folder, four bytes each in the machine's own
  // byte order. The script gets the path, the size and the budget on its command line.
  const fs::path folder = make_temp_folder("tavelu-histogram");
  const fs::path file = folder / "plane.bin";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the script opens the file.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(plane.data()), static_cast<std::streamsize>(plane.size() * 4));
  const auto lines = tavelu::testing::reference_json_lines("tests/application/compositing/histogram_reference.py " +
                                                           file.string() + " " + std::to_string(width) + " " +
                                                           std::to_string(height) + " " + std::to_string(budget));
  fs::remove_all(folder);
  EXPECT_EQ(lines.size(), 1u);
  // EXPECT_EQ doesn't stop the function, and front() on an empty vector is undefined, hence the
  // null value when the script printed nothing.
  return lines.empty() ? nlohmann::json() : lines.front();
}

// Keys are compared one at a time so that a failure names the histogram or count that differs.
void expect_counts(const Value& answer, const nlohmann::json& reference) {
  for (const char* key : {"grid_width", "grid_height", "sampled_pixels", "nontransparent_pixels", "red", "green",
                          "blue", "rgb"})
    EXPECT_EQ(answer[key], reference[key]) << key;
  // Derived from two reference counts: with 96 sampled and 90 nontransparent pixels the answer
  // must say 6.
  EXPECT_EQ(answer["ignored_transparent_pixels"],
            reference["sampled_pixels"].get<std::uint64_t>() - reference["nontransparent_pixels"].get<std::uint64_t>());
}

TEST(HistogramArguments, Refusals) {
  // One message covers a selector that is missing, negative, fractional or text. An integer that
  // is merely out of range gets its own message, as layer id 0 and input index 3 show.
  const char* selector = "Histogram source requires an explicit integer selector";
  struct Case {
    const char* name;
    Value args;
    const char* message;
  };
  // A full selector of a node's output. `with` and `without` copy it and change a single key, so
  // that a refusal can be put down to that key.
  const Value node{{"source", "node"}, {"graph_view", "actual"}, {"node_id", 3}, {"port", "output"},
                   {"document_identity", 1}, {"document_revision", 0}};
  const auto with = [&](const char* key, Value value) {
    Value args = node;
    args[key] = std::move(value);
    return args;
  };
  const auto without = [&](const char* key) {
    Value args = node;
    args.erase(key);
    return args;
  };
  // The budgets 0 and 65537 sit just outside the range, as the tests below use both 1 and 65536
  // with success.
  const std::vector<Case> cases = {
      {"a source that is not text", {{"source", 1}}, "Unknown histogram source"},
      {"an unknown source", {{"source", "mask"}}, "Unknown histogram source"},
      {"a node selector on a layer", {{"source", "layer"}, {"layer_id", 1}, {"graph_view", "source"}},
       "Node selectors are forbidden for composite and layer scopes"},
      {"a layer id on the composite", {{"source", "composite"}, {"layer_id", 1}},
       "Only raw layer scope accepts a layer_id"},
      {"layer id 0", {{"source", "layer"}, {"layer_id", 0}}, "Raw histogram source requires a stable raster ID"},
      {"a negative layer id", {{"source", "layer"}, {"layer_id", -1}}, selector},
      {"a fractional layer id", {{"source", "layer"}, {"layer_id", 1.5}}, selector},
      {"a layer id as text", {{"source", "layer"}, {"layer_id", "1"}}, selector},
      {"no graph view", without("graph_view"), "Node histogram requires an explicit graph view"},
      {"an unknown graph view", with("graph_view", "stored"), "Node histogram requires an explicit graph view"},
      {"no node id", without("node_id"), selector},
      {"no port", without("port"), "Node histogram requires an explicit image port"},
      {"an output with an input index", with("input_index", 0), "Output histogram does not accept an input index"},
      {"input index 3", [&] {
         // This case changes two keys, so it builds its arguments in a lambda called on the spot.
         // The port has to become input first, because an index on an output is refused for
         // another reason.
         Value args = with("port", "input");
         args["input_index"] = 3;
         return args;
       }(), "Invalid histogram input index"},
      {"an input without its index", with("port", "input"), selector},
      {"document identity 0", with("document_identity", 0), "Invalid histogram document identity"},
      {"no revision", without("document_revision"), selector},
      {"budget 0", {{"max_samples", 0}}, "Invalid histogram sample budget"},
      {"budget 65537", {{"max_samples", 65537}}, "Invalid histogram sample budget"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto read = read_histogram_source_arguments(test.args);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (ActionError{"histogram_source", test.message}));
  }
  // -0.0 passes as an integer, unlike 1.5, and is then refused for being zero.
  auto minus_zero = read_histogram_source_arguments({{"source", "layer"}, {"layer_id", -0.0}});
  ASSERT_FALSE(minus_zero.ok());
  EXPECT_EQ(minus_zero.error().message, "Raw histogram source requires a stable raster ID");
  auto plain = read_histogram_source_arguments(Value::object());
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->kind, HistogramSourceKind::composite);
  EXPECT_EQ(plain->max_samples, 65536u);
}

TEST(HistogramReference, TheGridFitsTheBudgetAndCountsAgree) {
  struct Case {
    std::uint64_t width, height;
    // Without a value max_samples is left out of the query, which must then act as if it were
    // 65536.
    std::optional<std::uint32_t> budget;
    std::uint64_t grid_width, grid_height;  // from the grid rule by hand
  };
  // 1200×900 gives 295 × 222 = 65490 samples; one more column would make 65712 and pass the
  // budget. 37×23 with 100 gives 12 × 8 = 96. Neither side falls below one: 3×500 with 30 becomes
  // 1 × 30.
  const std::vector<Case> cases = {
      {1200, 900, std::nullopt, 295, 222}, {256, 256, std::nullopt, 256, 256}, {4096, 1, 100, 100, 1},
      {37, 23, 1, 1, 1},                   {37, 23, 100, 12, 8},               {3, 500, 30, 1, 30},
  };
  AdjustmentSession fixture;
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
    // The fixture is shared, but canvas.new starts each case with a clear document whose first
    // layer has id 1, which the layer query below counts on.
    fixture.ok("canvas.new", {{"width", test.width}, {"height", test.height}});
    Value args = Value::object();
    if (test.budget) args["max_samples"] = *test.budget;
    // Asked before anything is painted, so each sample is transparent and counts as ignored. This
    // checks the grid apart from the colour counts.
    const Value blank = fixture.ok("histogram.query", args);
    EXPECT_EQ(blank["grid_width"], test.grid_width);
    EXPECT_EQ(blank["grid_height"], test.grid_height);
    EXPECT_EQ(blank["sampled_pixels"], test.grid_width * test.grid_height);
    EXPECT_EQ(blank["nontransparent_pixels"], 0);
    EXPECT_EQ(blank["ignored_transparent_pixels"], test.grid_width * test.grid_height);
    // Exact means that the grid skips no pixel, which among these cases holds for 256×256 alone.
    EXPECT_EQ(blank["exact"], test.grid_width * test.grid_height == test.width * test.height);
    EXPECT_EQ(blank["source"], "composite");
    EXPECT_EQ(blank["total_pixels"], test.width * test.height);
    EXPECT_EQ(blank["sampling"], "grid_centers");

    fixture.paint_patterns(static_cast<std::uint32_t>(test.width));
    const std::uint32_t budget = test.budget.value_or(65536);
    Value layer = args;
    layer["source"] = "layer";
    layer["layer_id"] = 1;
    const Value counted = fixture.ok("histogram.query", layer);
    EXPECT_EQ(counted["layer_id"], 1);
    // The script gets the raster's whole plane and not the samples, so it has to choose the same
    // grid points for the counts to agree.
    expect_counts(counted, reference_counts(fixture.document().layers.rasters[0].pixels, test.width, test.height, budget));
  }
}

TEST(HistogramReference, LayersCountTheirOwnPixelsAndTheCompositeWhatIsShown) {
  // 61 × 47 makes 2867 pixels. The budget 65536 below therefore takes them all and 500 only a
  // part, so full and partial sampling are both compared.
  AdjustmentSession fixture(61, 47);
  fixture.ok("layer.add");
  fixture.ok("layer.add");
  fixture.paint_patterns(5);
  const std::uint64_t hidden = fixture.document().layers.records[1].id;
  fixture.ok("layer.set", {{"layer_id", hidden}, {"visible", false}});
  // Taken after the layer is hidden, so that this plane lacks it just as the queried composite
  // does.
  const std::vector<std::uint32_t> shown = fixture.display();
  for (const std::uint32_t budget : {65536u, 500u}) {
    SCOPED_TRACE(budget);
    expect_counts(fixture.ok("histogram.query", {{"max_samples", budget}}), reference_counts(shown, 61, 47, budget));
    // A hidden layer is still counted from its own raster; visibility matters to the composite
    // only.
    expect_counts(fixture.ok("histogram.query", {{"source", "layer"}, {"layer_id", hidden}, {"max_samples", budget}}),
                  reference_counts(fixture.document().layers.rasters[1].pixels, 61, 47, budget));
  }
  // One opaque pixel and one grey one on a clear layer.
  fixture.ok("layer.add");
  // This reference is taken after layer.add, since adding to a vector can move its elements and
  // leave an earlier reference dangling.
  std::vector<std::uint32_t>& top = fixture.document().layers.rasters[3].pixels;
  // In this opaque ARGB value 0x0A, 0x14 and 0x1E are red 10, green 20 and blue 30.
  top[0] = 0xFF0A141Eu;
  top[1] = 0xFF070707u;
  // No budget is given and the 2867 pixels fit the default, so the two painted ones are certain to
  // be sampled.
  const Value few = fixture.ok("histogram.query", {{"source", "layer"}, {"layer_id", fixture.document().layers.records[3].id}});
  EXPECT_EQ(few["nontransparent_pixels"], 2);
  EXPECT_EQ(few["rgb"][10], 1);
  EXPECT_EQ(few["rgb"][20], 1);
  EXPECT_EQ(few["rgb"][30], 1);
  // The rgb histogram adds up the three channels, so the grey pixel counts three times in bin 7,
  // while the other counts once each in 10, 20 and 30.
  EXPECT_EQ(few["rgb"][7], 3);
}

TEST(Histogram, RefusalsOfTheHandler) {
  AdjustmentSession fixture(16, 12);
  EXPECT_EQ(fixture.refusal("histogram.query", {{"source", "layer"}, {"layer_id", 9}}),
            (ActionError{"histogram_source", "Histogram layer ID does not exist"}));
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());
  EXPECT_EQ(fixture.refusal("histogram.query"),
            (ActionError{"stroke_active", "Finish the current contact before sampling a histogram"}));
  // The contact has to end here, or a stroke_active refusal could take the place of those expected
  // below.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "up"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());

  // A macro whose histogram step is bad is refused before its layer step runs.
  const std::uint64_t layers = fixture.document().layers.rasters.size();
  EXPECT_EQ(fixture.refusal("test.layer_then_histogram", {{"samples", 0}}).code, "invalid_arguments");
  EXPECT_EQ(fixture.refusal("test.layer_then_histogram", {{"samples", 70000.5}}).code, "invalid_arguments");
  // A layer step that had run would have left one raster more, so the equal count shows that the
  // macro was checked as a whole first.
  EXPECT_EQ(fixture.document().layers.rasters.size(), layers);
}

// Gives each test two painted layers on a 33×21 canvas. Its 693 pixels fit the default budget, so
// node and composite counts are compared over the full image.
class NodeHistograms : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.ok("layer.add");
    fixture.paint_patterns(9);
  }
  // Identity and revision are read at the moment of the call, so a selector has to be built after
  // the last change to the document, or it is refused as stale. For the port "input" the caller
  // must add input_index.
  Value selector(const char* view, std::uint32_t node, const char* port) {
    return Value{{"source", "node"},
                 {"graph_view", view},
                 {"node_id", node},
                 {"port", port},
                 {"document_identity", fixture.document().identity},
                 {"document_revision", fixture.session.revision}};
  }
  AdjustmentSession fixture{33, 21};
};

TEST_F(NodeHistograms, TheOutputShowsTheComposite) {
  const Value composite = fixture.ok("histogram.query");
  const Value graph = fixture.ok("graph.read")["histogram_views"]["actual"];
  // The id is looked up by kind, so the test doesn't depend on how the view numbers its nodes.
  std::uint32_t output = 0;
  for (const Value& node : graph["nodes"])
    if (node["kind"] == "output") output = node["id"].get<std::uint32_t>();
  for (const char* view : {"actual", "source"}) {
    SCOPED_TRACE(view);
    Value input = selector(view, output, "input");
    input["input_index"] = 0;
    const Value answer = fixture.ok("histogram.query", input);
    for (const char* key : {"red", "green", "blue", "rgb", "nontransparent_pixels", "grid_width"})
      EXPECT_EQ(answer[key], composite[key]) << key;
    EXPECT_EQ(answer["source"], "node");
    EXPECT_EQ(answer["port"], "input");
    EXPECT_EQ(answer["input_index"], 0);
    EXPECT_EQ(answer["evaluation"], std::string(view) == "actual" ? "actual_plan" : "source_declaration");
    // For an input, the resolved node is the one that feeds it and so differs from the node asked
    // for. An output port resolves to its own node, as the last test shows with node 0.
    EXPECT_NE(answer["resolved_node_id"], output);
  }
}

TEST_F(NodeHistograms, PortsMustCarryConnectedImages) {
  fixture.ok("selection.shape", {{"kind", "rectangle"}, {"x", 2}, {"y", 2}, {"width", 9}, {"height", 7}});
  // The adjustment takes its mask from the selection just made, which is what brings coverage
  // nodes into the actual view.
  fixture.ok("adjustment.create", {{"node_type", "compositing.levels"}, {"mask_source", "selection"}});
  const Value graph = fixture.ok("graph.read")["histogram_views"]["actual"];
  std::optional<std::uint32_t> layer, mask, covered;
  std::uint32_t covered_port = 0;
  for (const Value& node : graph["nodes"]) {
    const std::string kind = node["kind"];
    const auto id = node["id"].get<std::uint32_t>();
    if (kind == "layer") layer = id;
    if (kind == "mask_source") mask = id;
    // The id and its coverage port are set together, because the port differs by kind: input 1 on
    // apply_mask, input 2 on masked_mix. Either kind will do for the test.
    if (kind == "apply_mask") covered = id, covered_port = 1;
    if (kind == "masked_mix") covered = id, covered_port = 2;
  }
  // The cases below dereference these optionals, so a missing node must end the test here.
  ASSERT_TRUE(layer && mask && covered);
  const auto input = [&](std::uint32_t node, std::uint32_t index) {
    Value args = selector("actual", node, "input");
    args["input_index"] = index;
    return args;
  };
  struct Case {
    const char* name;
    Value args;
    ActionError error;
  };
  Value stale = selector("actual", *layer, "output");
  // Document, node and port are right and only the revision is one too low. The last line of the
  // test asks for the same port with the current revision and succeeds.
  stale["document_revision"] = fixture.session.revision - 1;
  const std::vector<Case> cases = {
      {"a layer has no input", input(*layer, 0), {"histogram_node", "Histogram requires a valid image input port"}},
      {"a coverage input", input(*covered, covered_port),
       {"histogram_node", "Histogram requires a valid image input port"}},
      {"coverage is no image", selector("actual", *mask, "output"),
       {"histogram_node", "Histogram requires an image output, not coverage"}},
      {"a node the view lacks", selector("actual", 4000, "output"),
       {"histogram_node", "Histogram node ID does not exist in this view"}},
      {"a selection one revision old", stale,
       {"histogram_stale", "Histogram node selection belongs to another document or revision"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(fixture.refusal("histogram.query", test.args), test.error);
  }
  EXPECT_TRUE(fixture.run("histogram.query", selector("actual", *layer, "output")).ok());
}

TEST_F(NodeHistograms, AnUnconnectedInputAndAGraphWithoutCompositor) {
  // A disabled free graph with a blend the output does not reach, its source open.
  Value graph{{"enabled", false},
              {"nodes",
               {{{"id", 0}, {"kind", "layer"}, {"index", 1}, {"position", {0, 0}}},
                {{"id", 2}, {"kind", "blend"}, {"mode", "normal"}, {"opacity", 1}, {"position", {0, 0}}},
                {{"id", 1}, {"kind", "output"}, {"position", {0, 0}}}}},
              {"edges", {{{"from", 0}, {"to", 1}, {"input", 0}}, {{"from", 0}, {"to", 2}, {"input", 0}}}}};
  fixture.ok("graph.set", {{"graph", graph}});
  Value open = selector("source", 2, "input");
  // Node 2 has an edge into input 0 but none into input 1, so the port is valid and has no image
  // behind it.
  open["input_index"] = 1;
  EXPECT_EQ(fixture.refusal("histogram.query", open),
            (ActionError{"histogram_node", "Histogram input is not connected"}));
  // A disabled graph can still be sampled through the source view; graph_enabled tells the caller
  // that it is not in use.
  const Value answer = fixture.ok("histogram.query", selector("source", 0, "output"));
  EXPECT_EQ(answer["graph_enabled"], false);
  EXPECT_EQ(answer["resolved_node_id"], 0);
  // The backend is cleared directly and not through an action, and the same selector is asked for
  // again, so the missing compositor is all that differs from the query that just succeeded.
  fixture.document().compositing.backend = nullptr;
  EXPECT_EQ(fixture.refusal("histogram.query", selector("source", 0, "output")),
            (ActionError{"histogram_plan_unavailable", "Compositor histogram plan sampling is unavailable"}));
}

}  // namespace
}  // namespace tavelu::application
