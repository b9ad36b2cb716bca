// The Histogram section: the strict reading of an answer, the texts that
// name what was measured, when a kept result still describes the document,
// the request a refresh sends and its check, one state for every place the
// section is drawn, and the counts of a real refresh against NumPy on the
// canvas snapshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/histogram/histogram_texts.h"
#include "engine/document/document.h"
#include "reference_script.h"
#include "support/item_walk.h"
#include "temp_folder.h"

namespace tavelu::desktop::nodes {
namespace {

using json::Value;

// One channel's counts, all in bin 0, so the channel's sum equals `first`. Both arms of the
// conditional become std::uint64_t, which makes every element an unsigned JSON number.
Value bins(std::uint64_t first = 0) {
  Value list = Value::array();
  for (int i = 0; i < 256; ++i) list.push_back(i == 0 ? first : 0);
  return list;
}

// A sound composite answer: 1000 pixels, all sampled.
Value composite_answer() {
  // The fields agree with each other, so a test can break one at a time: 1000 of 1000 sampled goes
  // with exact, 800 visible stays within the sample, and rgb holds 3 * 800 = 2400. Identity 5 and
  // revision 9 are also the ones in composite_inputs(), which lets a refresh accept this answer.
  return Value{{"document_identity", 5}, {"revision", 9},      {"source", "composite"},
               {"max_samples", 65536},   {"sampled_pixels", 1000}, {"total_pixels", 1000},
               {"nontransparent_pixels", 800}, {"exact", true},  {"red", bins(800)},
               {"green", bins(800)},     {"blue", bins(800)},  {"rgb", bins(2400)}};
}

// Makes a node answer from the composite one. `view` is "source" or "actual" and `port` is "input"
// or "output". The resolved node starts equal to the node itself, as an output requires; a test
// about an input fed by another node overwrites it.
Value node_answer(const char* view, const char* port) {
  Value answer = composite_answer();
  answer["source"] = "node";
  answer["graph_view"] = view;
  answer["node_id"] = 4;
  answer["port"] = port;
  answer["resolved_node_id"] = 4;
  answer["graph_enabled"] = true;
  // The evaluation has to match the view, or the reader refuses the scope. The std::string wrap
  // makes this a comparison of characters; two const char* would compare addresses.
  answer["evaluation"] = std::string(view) == "actual" ? "actual_plan" : "source_declaration";
  if (std::string(port) == "input") answer["input_index"] = 1;
  return answer;
}

// Each case starts from a sound answer and changes what its name says. Accepted cases stand beside
// refused ones to mark where a rule ends: a null layer id is fine for a composite while 7 is not,
// and a disabled graph is fine for the source view but not for the actual one.
TEST(HistogramRecord, ContradictoryAnswersAreRefused) {
  const char* snapshot = "Invalid histogram snapshot metadata";
  const char* scope = "Invalid histogram node scope metadata";
  const char* unexpected = "Unexpected node scope metadata";
  const char* bin_count = "Histogram requires 256 bins per channel";
  struct Case {
    const char* name;
    Value answer;
    const char* message;  // null: accepted
  };
  // Takes the answer by value and returns the changed copy, so calls can be nested and the base
  // answer stays as it was for later cases.
  const auto with = [](Value answer, const char* key, Value value) {
    answer[key] = std::move(value);
    return answer;
  };
  Value short_green = composite_answer();
  // Leaves 255 bins, one too few; the blue channel below gets 257, one too many. Together they pin
  // the count to exactly 256.
  short_green["green"].erase(short_green["green"].size() - 1);
  Value long_blue = composite_answer();
  long_blue["blue"].push_back(0);
  Value resolved_elsewhere = node_answer("source", "output");
  // An output is measured at the node itself, so node 4 resolving to node 2 is a contradiction.
  // For an input the resolved node is the one feeding it, so the same pair of ids is accepted
  // below.
  resolved_elsewhere["resolved_node_id"] = 2;
  Value input_elsewhere = node_answer("source", "input");
  input_elsewhere["resolved_node_id"] = 2;
  // Without a layer id this answer is itself a refused case; with id 7 added it becomes an
  // accepted one.
  Value layer = with(composite_answer(), "source", "layer");
  const std::vector<Case> cases = {
      {"a sound composite", composite_answer(), nullptr},
      {"exact with 900 of 1000", with(with(composite_answer(), "sampled_pixels", 900), "max_samples", 65536), snapshot},
      {"a composite with layer id null", with(composite_answer(), "layer_id", nullptr), nullptr},
      {"a composite with layer id 7", with(composite_answer(), "layer_id", 7), snapshot},
      {"a layer without its id", layer, snapshot},
      {"a layer with its id", with(layer, "layer_id", 7), nullptr},
      {"a composite with a node id", with(composite_answer(), "node_id", 3), unexpected},
      {"an output resolved to another node", resolved_elsewhere, scope},
      {"an input resolved to another node", input_elsewhere, nullptr},
      {"input index 3", with(node_answer("source", "input"), "input_index", 3), scope},
      {"an output with an input index", with(node_answer("source", "output"), "input_index", 0), scope},
      {"the actual view with the graph off", with(node_answer("actual", "output"), "graph_enabled", false), scope},
      {"the source view with the graph off", with(node_answer("source", "output"), "graph_enabled", false), nullptr},
      {"the actual view evaluated as declared", with(node_answer("actual", "output"), "evaluation",
                                                     "source_declaration"), scope},
      {"255 bins", short_green, bin_count},
      {"257 bins", long_blue, bin_count},
      {"max samples 0", with(composite_answer(), "max_samples", 0), snapshot},
      {"max samples 65537", with(composite_answer(), "max_samples", 65537), snapshot},
      {"identity 0", with(composite_answer(), "document_identity", 0), snapshot},
      {"more visible than sampled", with(composite_answer(), "nontransparent_pixels", 1001), snapshot},
  };
  for (const Case& c : cases) {
    const auto read = read_histogram_result(c.answer);
    if (c.message == nullptr) {
      EXPECT_TRUE(read.ok()) << c.name << ": " << (read.ok() ? "" : read.error().message);
    } else {
      // Must be an ASSERT: the next line reads error(), which an accepted answer does not have. A
      // wrongly accepted case therefore ends the test, and the cases after it are not run.
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error(), (ActionError{"histogram_result", c.message})) << c.name;
    }
  }
  // 65536 samples is the budget's top; everything sampled of a larger image.
  Value budget = composite_answer();
  budget["max_samples"] = 65536;
  budget["sampled_pixels"] = 65536;
  budget["total_pixels"] = 100000;
  // 65536 sampled of 100000 is a part of the image, so exact has to be cleared. Left true from
  // composite_answer(), it would be the same contradiction as 900 of 1000 above.
  budget["exact"] = false;
  EXPECT_TRUE(read_histogram_result(budget).ok());
}

// Answers whose shape or types cannot be read get the code invalid_arguments, unlike the readable
// but contradictory ones above, which get histogram_result. Only the code is compared here, so the
// wording of these messages may change freely.
TEST(HistogramRecord, ReaderFaultsAreInvalidArguments) {
  struct Case {
    const char* name;
    Value answer;
  };
  Value missing = composite_answer();
  missing.erase("exact");
  Value negative = composite_answer();
  // Counts are read as unsigned, so a negative number is a fault of type and not a contradiction
  // between fields.
  negative["red"][3] = -1;
  const std::vector<Case> cases = {{"no exact", missing},
                                   {"an unknown source", [] { Value a = composite_answer(); a["source"] = "mask"; return a; }()},
                                   {"a negative bin", negative},
                                   {"samples as text", [] { Value a = composite_answer(); a["max_samples"] = "9"; return a; }()},
                                   {"not an object", Value::array()}};
  for (const Case& c : cases) {
    const auto read = read_histogram_result(c.answer);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().code, "invalid_arguments") << c.name;
  }
  // An enumerated value may come as an object with the single key.
  Value tagged = composite_answer();
  tagged["source"] = Value{{"composite", nullptr}};
  EXPECT_TRUE(read_histogram_result(tagged).ok());
}

TEST(HistogramRecord, TheLargestCountRoundTrips) {
  Value answer = composite_answer();
  // The top of std::uint64_t, 2^64 - 1. A reader going through double would round it and one going
  // through a signed type would overflow. The rgb bins now add up to far more than 3 * 800, and
  // the answer is still accepted: the reader does not hold the bins' sum against the pixel counts.
  answer["rgb"][255] = 18446744073709551615ull;
  const auto read = read_histogram_result(answer);
  ASSERT_TRUE(read.ok()) << read.error().message;
  // Channel 3 is rgb, after red, green and blue. The check of bins[0][0] below shows that the
  // first channel kept its own counts.
  EXPECT_EQ(read->bins[3][255], 18446744073709551615ull);
  EXPECT_EQ(read->bins[0][0], 800u);
}

// These records are filled by hand and never pass the reader, so they can hold what it would
// refuse: a layer result without a layer id, whose texts fall back to #0, and a node result
// without a scope, whose title is "Histogram Unavailable".
TEST(HistogramTexts, CaptionsAndTitles) {
  HistogramResult composite;
  composite.source = HistogramSource::composite;
  composite.exact = false;
  composite.sampled_pixels = 4096;
  composite.total_pixels = 786432;
  composite.revision = 17;
  // Each record is copied from an earlier one and keeps its counts. The layer is marked exact with
  // 4096 of 786432 pixels, which shows that the caption follows the flag and not the numbers.
  HistogramResult layer = composite;
  layer.source = HistogramSource::layer;
  layer.exact = true;
  HistogramResult layer_seven = layer;
  layer_seven.layer_id = 7;
  HistogramResult node = composite;
  node.source = HistogramSource::node;
  HistogramResult scoped = node;
  // In order: view, node, port, input index, resolved node, graph enabled. The title spells all of
  // it out, "Input 1" coming from node 2 and "Disabled" from the last false; the caption names
  // just view, port and node.
  scoped.node_scope = HistogramNodeScope{HistogramGraphView::source, 4, HistogramPort::input, 1, 2, false};
  HistogramResult actual_output = node;
  actual_output.node_scope = HistogramNodeScope{HistogramGraphView::actual, 9, HistogramPort::output, {}, 9, true};
  struct Case {
    const HistogramResult* result;
    const char* caption;
    const char* title;
  };
  const Case cases[] = {
      {&composite, "Visible Composite \u00b7 Sampled", "Visible Composite Histogram"},
      {&layer, "Raw Layer #0 \u00b7 Exact", "Raw Layer Histogram #0"},
      {&layer_seven, "Raw Layer #7 \u00b7 Exact", "Raw Layer Histogram #7"},
      {&node, "Histogram Unavailable \u00b7 Sampled", "Histogram Unavailable"},
      {&scoped, "Source Input #4 \u00b7 Sampled",
       "Source Graph \u00b7 #4 \u00b7 Input 1 \u2190 #2 \u00b7 Disabled Source Declaration"},
      {&actual_output, "Actual Output #9 \u00b7 Sampled", "Actual Composition \u00b7 #9 \u00b7 Output"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(histogram_caption(*c.result), c.caption);
    EXPECT_EQ(histogram_scope_title(*c.result), c.title);
  }
  EXPECT_EQ(histogram_caption_hover(composite), "Visible Composite Histogram \u00b7 4096/786432 \u00b7 Revision 17");
  HistogramResult counted = composite;
  counted.nontransparent_pixels = 4000;
  EXPECT_EQ(histogram_sample_line(counted), "Sampled Histogram \u00b7 4096/786432");
  // The ignored pixels are counted within the sample: 4096 - 4000 = 96. The image's total of
  // 786432 plays no part in this line.
  EXPECT_EQ(histogram_pixel_line(counted), "Nontransparent Pixels: 4000 \u00b7 Ignored Transparent Pixels: 96");
}

// One fact is changed at a time and then put back, so each refusal has a single cause. The checks
// that expect true in between show that the result was kept and becomes current again when the
// facts return.
TEST(HistogramCurrency, RevisionContactAndActiveLayer) {
  HistogramPanelState state;
  state.document_identity = 5;
  state.source = HistogramSource::layer;
  auto result = std::make_shared<HistogramResult>();
  result->document_identity = 5;
  result->revision = 9;
  result->source = HistogramSource::layer;
  result->layer_id = 3;
  // Equals the budget a default state asks for, so the result starts out current. Further down
  // only the state's budget drops to 100, and that alone makes the result stale although the
  // document has not moved.
  result->max_samples = 65536;
  state.result = result;
  HistogramDocumentFacts document{5, 9, 3, false};
  EXPECT_TRUE(histogram_result_is_current(state, document));
  document.revision = 10;
  EXPECT_FALSE(histogram_result_is_current(state, document));
  document.revision = 9;
  // The result was measured on layer 3. With the source set to layer it describes the active
  // layer, so selecting layer 4 makes it stale even at the same revision.
  document.active_layer_id = 4;
  EXPECT_FALSE(histogram_result_is_current(state, document));
  document.active_layer_id = 3;
  EXPECT_TRUE(histogram_result_is_current(state, document));
  document.contact = true;
  EXPECT_FALSE(histogram_result_is_current(state, document));
  document.contact = false;
  state.max_samples = 100;
  EXPECT_FALSE(histogram_result_is_current(state, document));
}

TEST(HistogramCurrency, ANodeResultNeedsItsInputConnected) {
  auto list = std::make_shared<HistogramNodeList>();
  list->document_identity = 5;
  list->document_revision = 9;
  // Each input reads index, connected, source node: input 0 of node 4 is fed by node 1, and input
  // 1 has no wire.
  list->entries.push_back(HistogramNodeEntry{"Blend", "compositing", std::nullopt, 4, {{0, true, 1}, {1, false, 0}}});
  HistogramPanelState state;
  state.document_identity = 5;
  state.source = HistogramSource::node;
  state.target = HistogramNodeTarget{1, 4, list, 0, HistogramGraphView::source, HistogramPort::input};
  auto result = std::make_shared<HistogramResult>();
  result->document_identity = 5;
  result->revision = 9;
  result->source = HistogramSource::node;
  result->max_samples = 65536;
  // Agrees with the target above and with the list: node 4, input 0, resolved to node 1, the node
  // the list names as that input's source.
  result->node_scope = HistogramNodeScope{HistogramGraphView::source, 4, HistogramPort::input, 0, 1, true};
  state.result = result;
  const HistogramDocumentFacts document{5, 9, 3, false};
  EXPECT_TRUE(histogram_result_is_current(state, document));
  state.target.input_index = 1;  // unconnected
  // The choice now also differs from the result, which was measured at input 0, so this refusal
  // has two possible causes. The next check asks the resolver alone and shows that an unconnected
  // input gives no target at all.
  EXPECT_FALSE(histogram_result_is_current(state, document));
  EXPECT_FALSE(resolve_histogram_node_target(state.target, 5, 9));
  state.target.input_index = 0;
  // The choice is valid again, but the result and the node list both date from revision 9 and the
  // document is now at 10.
  EXPECT_FALSE(histogram_result_is_current(state, HistogramDocumentFacts{5, 10, 3, false}));
}

TEST(HistogramNodes, ListsImageNodesAndNoticesStructureChanges) {
  engine::Document document;
  document.identity = 5;
  document.layers.records.resize(1);
  document.layers.rasters.resize(1);
  document.layers.records[0].id = 21;
  document.layers.records[0].name = "Sky";
  engine::Graph graph;
  // The nodes are deliberately out of id order: 3, 7, 1. The entries keep the graph's order (3,
  // then 1), while the signatures come out by node id (1, 3, 7). Layer{0} is an index into the
  // records, so the label takes the name "Sky" from record 0 but the number 3 from the node.
  graph.nodes = {engine::Node{std::nullopt, 3, {}, engine::NodeKind::Layer{0}},
                 engine::Node{std::nullopt, 7, {}, engine::NodeKind::MaskSource{2}},
                 engine::Node{std::string("compositing.output"), 1, {}, engine::NodeKind::Output{}}};
  // From node 3 to node 1, input 0, which is what the output's single input {0, true, 3} reports
  // below.
  graph.edges = {engine::Edge{3, 1, 0}};
  const HistogramNodeList list = build_histogram_node_list(graph, document, HistogramGraphView::source, nullptr);
  ASSERT_EQ(list.entries.size(), 2u);  // the mask source is no image
  EXPECT_EQ(histogram_node_label(list.entries[0]), "Sky \u00b7 #3");
  EXPECT_TRUE(list.entries[0].inputs.empty());
  EXPECT_EQ(histogram_node_label(list.entries[1]), "Canvas Output \u00b7 #1");
  EXPECT_EQ(list.entries[1].inputs, (std::vector<HistogramNodeInput>{{0, true, 3}}));
  // Unlike the entries, the signatures cover the mask source too, so a change to it can be
  // noticed. Signature 1 belongs to node 3 and carries the layer's id, 21, not its index 0.
  ASSERT_EQ(list.signatures.size(), 3u);
  EXPECT_EQ(list.signatures[0].node_id, 1u);
  EXPECT_EQ(list.signatures[1].layer_id, 21u);
  EXPECT_EQ(list.signatures[2].mask_id, 2u);

  HistogramNodeTarget target;
  bool changed = false;
  replace_histogram_node_list(target, changed, std::make_shared<HistogramNodeList>(list));
  // The choice is set by hand, as a user's pick of the output node would leave it. A tag of 0
  // means that nothing is chosen, which is how a dropped choice shows below.
  target.node_tag = 1;
  target.node_id = 1;
  // A new revision with the same structure keeps the choice.
  document.layers.records[0].name = "Sea";
  // The new name alters the entry's label but no signature, and it is the structure that decides
  // whether the choice survives.
  replace_histogram_node_list(
      target, changed,
      std::make_shared<HistogramNodeList>(build_histogram_node_list(graph, document, HistogramGraphView::source, nullptr)));
  EXPECT_EQ(target.node_tag, 1u);
  EXPECT_FALSE(changed);
  // Re-wiring drops it and says so.
  graph.edges = {engine::Edge{3, 1, 0}, engine::Edge{7, 1, 1}};
  replace_histogram_node_list(
      target, changed,
      std::make_shared<HistogramNodeList>(build_histogram_node_list(graph, document, HistogramGraphView::source, nullptr)));
  EXPECT_EQ(target.node_tag, 0u);
  EXPECT_TRUE(changed);
  // Another view drops a choice quietly.
  target.node_tag = 1;
  // `changed` is still true from the re-wiring, so the call has to clear it as well as drop the
  // choice: the user switched the view, and the graph's structure was not what changed.
  replace_histogram_node_list(
      target, changed,
      std::make_shared<HistogramNodeList>(build_histogram_node_list(graph, document, HistogramGraphView::actual, nullptr)));
  EXPECT_EQ(target.node_tag, 0u);
  EXPECT_FALSE(changed);
}

// Identity 5, revision 9, active layer 3, no contact. The first two match composite_answer(); the
// layer id is the one the layer source sends.
HistogramSectionInputs composite_inputs() {
  HistogramSectionInputs inputs;
  inputs.facts = HistogramDocumentFacts{5, 9, 3, false};
  inputs.plane_service = true;
  return inputs;
}

TEST(HistogramSection, AFreshRefreshAsksForTheCompositeAndChecksTheAnswer) {
  HistogramPanelState state;
  std::vector<Action> sent;
  // The runner captures this variable by reference, so editing it later changes what the next
  // refresh receives.
  Value answer = Value{{"result", composite_answer()}};
  const HistogramRunner run = [&](const Action& action) -> Result<Value, ActionError> {
    sent.push_back(action);
    return answer;
  };
  refresh_histogram(state, composite_inputs(), run);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "histogram.query");
  EXPECT_EQ(sent[0].args, (Value{{"max_samples", 65536}, {"source", "composite"}}));
  // The request does not pin a revision. The match is checked afterwards on the answer, as the
  // next refresh shows.
  EXPECT_EQ(sent[0].expected_revision, std::nullopt);
  ASSERT_NE(state.result, nullptr);
  EXPECT_TRUE(state.message.empty());
  EXPECT_TRUE(histogram_result_is_current(state, composite_inputs().facts));

  // An answer for another revision is refused and forgets what was held.
  answer["result"]["revision"] = 8;
  // The record is sound in itself, so the reader accepts it; it is refused because 8 is not the
  // document's revision 9.
  refresh_histogram(state, composite_inputs(), run);
  EXPECT_EQ(state.result, nullptr);
  EXPECT_EQ(state.message, "Histogram response does not match the selected scope");

  struct Case {
    const char* name;
    Result<Value, ActionError> answer;
    const char* message;
  };
  // The message joins the error's code and text with ": ". The last case is the reverse of 900 of
  // 1000 marked exact: all 1000 pixels are sampled, yet exact is false. The result is already null
  // when the loop starts, so here the checks show that a failure stores nothing.
  const Case cases[] = {
      {"an error", fail(ActionError{"histogram_unavailable", "Native histogram sampling is unavailable"}),
       "histogram_unavailable: Native histogram sampling is unavailable"},
      {"no result", Value{{"revision", 9}}, "histogram_result: Missing histogram result"},
      {"a refused record", Value{{"result", [] { Value a = composite_answer(); a["exact"] = false; return a; }()}},
       "histogram_result: Invalid histogram snapshot metadata"},
  };
  for (const Case& c : cases) {
    const HistogramRunner failing = [&](const Action&) { return c.answer; };
    refresh_histogram(state, composite_inputs(), failing);
    EXPECT_EQ(state.result, nullptr) << c.name;
    EXPECT_EQ(state.message, c.message) << c.name;
  }
}

TEST(HistogramSection, TheLayerSourceSendsTheActiveLayer) {
  HistogramPanelState state;
  state.source = HistogramSource::layer;
  state.max_samples = 1024;
  std::vector<Action> sent;
  // The answer is an error on purpose: only the request matters here. Its layer id comes from the
  // facts and its budget from the state.
  refresh_histogram(state, composite_inputs(), [&](const Action& action) -> Result<Value, ActionError> {
    sent.push_back(action);
    return fail(ActionError{"x", "y"});
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, (Value{{"layer_id", 3}, {"max_samples", 1024}, {"source", "layer"}}));
}

// Opaque random pixels on a small canvas: the histogram is exact, so the
// reference counts every pixel of the snapshot.
void paint_random(engine::Document& document, std::uint32_t seed) {
  // The seed grows by one per raster, so the layers differ and a histogram of the wrong layer
  // would not match. The unsigned arithmetic wraps by definition, giving the same pixels on every
  // run.
  for (engine::Raster& raster : document.layers.rasters) {
    std::uint32_t state = seed++ * 2654435761u + 1u;
    for (std::uint32_t& pixel : raster.pixels) {
      state = state * 1664525u + 1013904223u;
      // The shift drops the generator's lowest bits, which repeat with short periods, and leaves
      // the top byte free for full alpha.
      pixel = 0xFF000000u | (state >> 8);
    }
  }
  // The pixels were written directly, with no action to report what changed, so the whole document
  // has to be marked.
  engine::mark_document_fully_damaged(document);
}

// Takes the canvas as the snapshot action delivers it, writes its data to a file and has the
// Python script count the pixels independently. The script must print exactly one line of JSON.
nlohmann::json snapshot_reference(App& app) {
  auto snapshot = application::execute_action(app.session(), Action{"canvas.snapshot", Value::object(), {}}, true);
  EXPECT_TRUE(snapshot.ok());
  if (!snapshot.ok()) return {};
  const std::filesystem::path folder = make_temp_folder("tavelu-histogram-snapshot");
  const std::filesystem::path file = folder / "snapshot.b64";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the script opens the file.
  std::ofstream(file) << snapshot->at("result").at("data").get<std::string>();
  const auto lines =
      tavelu::testing::reference_json_lines("tests/desktop/panels/nodes/histogram_snapshot_reference.py " + file.string());
  std::filesystem::remove_all(folder);
  EXPECT_EQ(lines.size(), 1u);
  return lines.empty() ? nlohmann::json() : lines.front();
}

void expect_counts(const HistogramResult& result, const nlohmann::json& reference) {
  EXPECT_EQ(result.sampled_pixels, reference["sampled_pixels"].get<std::uint64_t>());
  EXPECT_EQ(result.nontransparent_pixels, reference["nontransparent_pixels"].get<std::uint64_t>());
  const char* names[] = {"red", "green", "blue", "rgb"};
  // Stops at the first differing bin instead of reporting up to 1024 of them. An ASSERT leaves
  // only this helper; the calling test goes on.
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t bin = 0; bin < 256; ++bin)
      ASSERT_EQ(result.bins[c][bin], reference[names[c]][bin].get<std::uint64_t>()) << names[c] << " bin " << bin;
}

TEST(HistogramSectionReference, CountsOfTheCompositeAndOfALayerMatchTheSnapshot) {
  AppHarness harness("histogram-snapshot");
  App& app = harness.start();
  const auto run = [&](const char* action, Value args) {
    auto answer = application::execute_action(app.session(), Action{action, std::move(args), {}}, true);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  };
  // 61 * 37 = 2257 pixels, far below the budget of 65536, so every pixel is sampled and the counts
  // can be compared one to one.
  run("canvas.new", Value{{"width", 61}, {"height", 37}});
  run("layer.add", Value::object());
  // Has to follow layer.add, so that both layers hold random pixels.
  paint_random(app.session().document, 11);
  HistogramPanelState state;
  const HistogramRunner runner = [&](const Action& action) {
    return application::execute_action(app.session(), action, true);
  };
  refresh_histogram(state, histogram_section_inputs(app), runner);
  ASSERT_NE(state.result, nullptr) << state.message;
  EXPECT_TRUE(state.result->exact);
  expect_counts(*state.result, snapshot_reference(app));

  // The bottom layer alone: the top one hidden, the bottom one active.
  engine::Document& document = app.session().document;
  ASSERT_EQ(document.layers.records.size(), 2u);
  // The reference knows only the visible canvas. With the top layer hidden, the snapshot shows the
  // bottom layer alone and can stand for its raw pixels, which are opaque.
  run("layer.set", Value{{"layer_id", document.layers.records[1].id}, {"visible", false}});
  run("layer.select", Value{{"layer_id", document.layers.records[0].id}});
  state.source = HistogramSource::layer;
  // The inputs are read again because the actions above changed the document; the facts of the
  // first refresh name another active layer.
  refresh_histogram(state, histogram_section_inputs(app), runner);
  ASSERT_NE(state.result, nullptr) << state.message;
  EXPECT_EQ(state.result->layer_id, document.layers.records[0].id);
  expect_counts(*state.result, snapshot_reference(app));
}

// The section drawn in a window of its own, as the compositing panel and
// the inspector draw it; `after` runs in the same window after it.
test::HeadlessUi::Body section_window(App& app, const char* name, ImVec2 at, const std::function<void()>& after = {}) {
  // The returned body outlives this call, so the name, position and callback are captured by
  // value. The app is held by reference and must outlive the body.
  return [&app, name, at, after](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(ImVec2(400, 420));
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_histogram_panel(app);
    if (after) after();
    ImGui::End();
  };
}

TEST(HistogramSection, ARefreshInOnePanelReachesTheEditorsOfTheOther) {
  AppHarness harness("histogram-one-state");
  App& app = harness.start();
  auto created = application::execute_action(app.session(), Action{"canvas.new", Value{{"width", 20}, {"height", 10}}, {}}, true);
  ASSERT_TRUE(created.ok());
  test::HeadlessUi& ui = harness.ui;
  std::shared_ptr<const HistogramResult> seen;
  const auto compositing = section_window(app, "compositing", ImVec2(0, 0));
  // Runs on every frame after the section in the second window, so `seen` is what a reader in that
  // panel gets in the frame just drawn.
  const auto inspector = section_window(app, "inspector", ImVec2(420, 0), [&] { seen = current_histogram_result(app); });
  const auto both = [&](const ui::FrameInput& input) {
    compositing(input);
    inspector(input);
  };
  ui.frames(2, both);
  // FindWindowByName looks in the current ImGui context, so the harness's context has to be set
  // first.
  ImGui::SetCurrentContext(ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("compositing");
  ASSERT_NE(window, nullptr);
  // Open the header (the window's first item), then press Refresh Histogram.
  ui.click(ImVec2(40, 8));
  ui.frames(3, both);
  const ImGuiID refresh = test::item_id(window, "Refresh Histogram", {"histogram-body"});
  const auto items = test::walk_items(ui, both, window, 2.0f, 30.0f);
  ASSERT_TRUE(items.contains(refresh));
  ui.click(items.at(refresh));
  ui.frames(3, both);
  // The button was pressed in the compositing window but `seen` is filled in the inspector's, so
  // the result can only have come through the state both share.
  ASSERT_NE(seen, nullptr) << histogram_panel_state(app).message;
  EXPECT_EQ(seen->source, HistogramSource::composite);
  EXPECT_EQ(seen->total_pixels, 200u);

  // A pending contact (its records not yet with the journal) makes it stale.
  app.session().contact.recording.emplace();
  EXPECT_TRUE(histogram_document_facts(app).contact);
  // `seen` is refreshed only while the windows are drawn, so a frame has to pass before each
  // check.
  ui.frame(both);
  EXPECT_EQ(seen, nullptr);
  app.session().contact.recording.reset();
  ui.frame(both);
  // No refresh was sent in between: the contact only hid the kept result, which counts as current
  // again once the contact is gone.
  EXPECT_NE(seen, nullptr);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
