// Adjustment layers, the compositing graph, histograms and previews through
// `tavelu-cli run`: the catalog of node types, a levels layer and a channel
// patch, the graph's blend modes and an unchanged graph, the histogram grid,
// the previews' PNG data, and the answers once the compositing plugin is off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/base64.h"
#include "common/json/json.h"
#include "reference_script.h"

namespace tavelu::cli::testing {
namespace {

class AdjustmentScript : public CliTest {
 protected:
  // This first headless run also fills the plugins folder, which a test may then edit before its
  // own run: the last test rewrites the adjustments manifest found there.
  void SetUp() override { ASSERT_EQ(headless({"actions"}).status, 0); }

  // Each line's answer; the run stops at the first failure.
  std::vector<json::Value> run_lines(const std::vector<json::Value>& actions, bool succeeds = true) {
    std::string script;
    // A script holds one action per line, so each action is written as compact JSON with its own
    // line end.
    for (const json::Value& action : actions) script += json::to_text(action).value() + "\n";
    const CliRun run = run_script(script);
    // With succeeds false the exit status is left unchecked, and the caller looks at the error in
    // the last answer instead.
    if (succeeds) {
      EXPECT_EQ(run.status, 0) << run.err;
    }
    std::vector<json::Value> results;
    for (const std::string& line : lines_of(run.out)) results.push_back(json::parse(line).value());
    return results;
  }

  // Pillow's reading of the PNG data of an answer.
  nlohmann::json png_of(const json::Value& answer) {
    const auto bytes = decode_canonical_base64(answer["data"].get<std::string>(), std::size_t{1} << 30);
    EXPECT_TRUE(bytes.has_value());
    write_file(path("preview.png"), std::string(bytes->begin(), bytes->end()));
    const auto lines =
        tavelu::testing::reference_json_lines("tests/application/files/read_png.py " + path("preview.png").string());
    // Anything but exactly one line from the script gives a null value.
    return lines.size() == 1 ? lines[0] : nlohmann::json();
  }
};

// Builds one script line; without arguments, args is an empty object. The same shape, with an id
// added, serves as a pipeline step.
json::Value act(const char* id, json::Value args = json::Value::object()) {
  return json::Value{{"action", id}, {"args", std::move(args)}};
}
// Unwraps a successful answer and returns a copy. A failed line carries "error" instead, so read
// that from the line itself.
json::Value result(const json::Value& line) { return line["data"]["result"]; }
// Stands for a value from an earlier pipeline step: the step's id comes before the #, the path
// into its answer after it. "read#/result/revision" is the revision that the step "read" returned.
json::Value ref(const char* pointer) { return json::Value{{"$ref", pointer}}; }

const json::Value create_levels = act("adjustment.create", {{"node_type", "compositing.levels"}});
// Names just the gamma of the red channel, so the stored result shows how a partial patch is
// completed. Id 1 is the adjustment that create_levels makes at the start of a run, so that line
// has to come first.
const json::Value red_gamma = act("adjustment.set", {{"adjustment_id", 1},
                                                     {"parameters", {{"parameters", {{"channels", {{"red", {{"gamma", 2}}}}}}}}}});

TEST_F(AdjustmentScript, LevelsLayerChannelPatchAndTheGraph) {
  const auto lines = run_lines({act("adjustment.catalog"), create_levels, red_gamma,
                                act("adjustment.get", {{"adjustment_id", 1}}), act("graph.read")});
  ASSERT_EQ(lines.size(), 5u);
  std::vector<std::string> types;
  // Kept in a variable because result returns by value: a loop straight over
  // result(lines[0])["items"] would walk into a temporary that is already destroyed.
  const json::Value catalog = result(lines[0]);
  for (const json::Value& item : catalog["items"]) types.push_back(item["node_type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"compositing.curves", "compositing.filter", "compositing.hsl",
                                             "compositing.levels", "compositing.posterize", "compositing.threshold"}));
  EXPECT_EQ(result(lines[1])["scope"], "affect_below");
  const json::Value item = result(lines[3]);
  EXPECT_EQ(item["name"], "Levels");
  // Levels that change nothing: 0 to 255 in, 0 to 255 out, gamma 1.
  const json::Value identity{{"input_black", 0}, {"input_white", 255}, {"gamma", 1.0}, {"output_black", 0},
                             {"output_white", 255}};
  json::Value red = identity;
  red["gamma"] = 2.0;
  json::Value expected = identity;
  // The patch named red alone, yet green and blue are stored too, filled with neutral values, and
  // red gets the four fields the patch left out. The values outside channels stay neutral.
  expected["channels"] = json::Value{{"red", red}, {"green", identity}, {"blue", identity}};
  EXPECT_EQ(item["parameters"], (json::Value{{"parameters", expected}}));
  const json::Value graph = result(lines[4]);
  EXPECT_EQ(graph["available_blend_modes"].size(), 26u);
  EXPECT_EQ(graph["available_blend_modes"][1], "darken");

  // The same graph set again adds no undo step: undo takes back the patch.
  const auto again = run_lines({create_levels, red_gamma, act("graph.set", {{"graph", graph["graph"]}}),
                                act("history.undo"), act("adjustment.get", {{"adjustment_id", 1}})});
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(result(again[2])["graph"], graph["graph"]);
  // Neutral values without channels mean that undo took back the red patch. Had graph.set added a
  // step of its own, undo would have removed that one and red's gamma would still be 2.
  EXPECT_EQ(result(again[4])["parameters"], (json::Value{{"parameters", identity}}));
}

TEST_F(AdjustmentScript, HistogramGrids) {
  // The first query reads the document a run starts with, before canvas.new replaces it.
  const auto lines = run_lines({act("histogram.query"), act("canvas.new", {{"width", 256}, {"height", 256}}),
                                act("histogram.query")});
  ASSERT_EQ(lines.size(), 3u);
  const json::Value blank = result(lines[0]);
  EXPECT_EQ(blank["width"], 1200);
  EXPECT_EQ(blank["grid_width"], 295);
  EXPECT_EQ(blank["grid_height"], 222);
  // 295 x 222 = 65490 samples. One more column would give 65712 and one more row 65785, both above
  // the 65536 pixels that the second canvas has read in full.
  EXPECT_EQ(blank["sampled_pixels"], 65490);
  EXPECT_EQ(blank["exact"], false);
  EXPECT_EQ(result(lines[2])["exact"], true);
  // 256 x 256 = 65536, so each pixel is a sample and the histogram is exact.
  EXPECT_EQ(result(lines[2])["sampled_pixels"], 65536);
}

TEST_F(AdjustmentScript, PreviewsAreTheDocumentsSizeWithItsDensityAndApplyAsPreviewed) {
  const fs::path package = plugins() / "test";
  // The package makes the posterize_preview operation callable as an action, and must be on disk
  // before the run that uses it.
  fs::create_directories(package);
  write_file(package / "manifest.json",
             R"({"api_version":1,"id":"test","name":"Test","requires":["core"],)"
             R"("actions":[{"id":"test.posterize_preview","title":"Posterize preview","operation":"posterize_preview"}]})");
  // Identity and revision come from the "read" step, which ties the preview to the document state
  // read there. No parameters are given, so the preview shows the adjustment as it stands.
  const json::Value source{{"adjustment_id", 1},
                           {"document_identity", ref("read#/result/document_identity")},
                           {"document_revision", ref("read#/result/revision")}};
  const json::Value posterize{{"document_identity", ref("read#/result/document_identity")},
                              {"document_revision", ref("read#/result/revision")},
                              {"layer_id", 1},
                              {"parameters", {{"levels", 3}}}};
  // The order matters: "read" supplies the identity and revision for both previews, and "apply"
  // takes its whole args object from the answer of "preview".
  const json::Value steps = json::Value::array(
      {{{"id", "read"}, {"action", "graph.read"}},
       {{"id", "preview"}, {"action", "adjustment.preview"}, {"args", source}},
       {{"id", "colour"}, {"action", "test.posterize_preview"}, {"args", posterize}},
       {{"id", "apply"}, {"action", "adjustment.set"}, {"args", ref("preview#/result/apply/args")}}});
  // Width and height differ, so a preview with the two swapped would fail the size checks.
  const auto lines = run_lines({act("canvas.new", {{"width", 37}, {"height", 29}}),
                                act("canvas.resolution", {{"resolution_ppi", 300}}), create_levels,
                                act("pipeline.run", {{"steps", steps}})});
  ASSERT_EQ(lines.size(), 4u);
  const json::Value results = result(lines[3])["results"];
  for (const char* step : {"preview", "colour"}) {
    SCOPED_TRACE(step);
    const nlohmann::json png = png_of(results[step]["result"]);
    EXPECT_EQ(png["ihdr"]["width"], 37);
    EXPECT_EQ(png["ihdr"]["height"], 29);
    // PNG stores density in pixels per metre, marked by unit 1: 300 / 0.0254 = 11811.02, stored as
    // 11811 both ways.
    EXPECT_EQ(png["phys"], (nlohmann::json::array({11811, 11811, 1})));
  }
  // The preview was made with the stored parameters, so applying its args sets what is already
  // there.
  EXPECT_EQ(results["apply"]["result"]["changed"], false);
  EXPECT_EQ(results["colour"]["result"]["apply"]["action"], "layer.posterize");
}

TEST_F(AdjustmentScript, WithoutTheCompositingPluginReadsStillAnswer) {
  // The adjustments plugin is kept without the plugin it asks for, and a
  // test package reads the graph.
  const fs::path manifest = plugins() / "adjustments" / "manifest.json";
  json::Value adjustments = json::parse(read_file(manifest)).value();
  // Asking for layers instead lets the adjustments plugin load although compositing is disabled in
  // the settings below.
  adjustments["requires"] = json::Value::array({"layers"});
  write_file(manifest, json::to_text(adjustments).value());
  const fs::path package = plugins() / "test";
  fs::create_directories(package);
  write_file(package / "manifest.json",
             R"({"api_version":1,"id":"test","name":"Test","requires":["core"],)"
             R"("actions":[{"id":"test.graph_read","title":"Graph","operation":"graph_read"}]})");
  fs::create_directories(config());
  write_file(config() / "settings.json", R"({"version":1,"plugins":{"disabled":["compositing"]}})");
  // The failing create_levels stands last because a run stops at its first failure; the three
  // reads before it still give their answers.
  const auto lines = run_lines({act("adjustment.catalog"), act("adjustment.query"), act("test.graph_read"),
                                create_levels},
                               false);
  // Four answers: the failed action writes a line too.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(result(lines[0])["items"], json::Value::array());
  EXPECT_EQ(result(lines[1])["items"], json::Value::array());
  const json::Value graph = result(lines[2]);
  // With the plugin off, normal is the one blend mode left of the 26 listed in the first test.
  EXPECT_EQ(graph["available_blend_modes"], json::Value::array({"normal"}));
  EXPECT_EQ(graph["renderer_available"], false);
  EXPECT_EQ(lines[3]["error"], (json::Value{{"code", "adjustment"},
                                            {"message", "Registered adjustment filter is unavailable: compositing.levels"}}));
}

}  // namespace
}  // namespace tavelu::cli::testing
