// JSON forms of the graph: the sample forms, round trips, and every case of
// the reference tables in tests/engine/fixtures/graph (see generate.py there).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/forms/graph_json.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// One row of a fixture table: the decoded first column, then the expected outcomes as raw text.
// The line number counts from 1, so a failure message points at the row in the file.
struct FixtureLine {
  std::string input;
  std::vector<std::string> answers;
  int line_number = 0;
};

// Turns pairs of hex digits into bytes: "7b" gives 7 * 16 + 11 = 123, an opening brace. The digits
// a to f must be lowercase, since the lambda measures them from 'a'. An odd digit at the end is
// dropped and an empty string gives no bytes.
std::string decode_hex(const std::string& hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return bytes;
}

// Splits each line at its tabs. Only the first column is hex, so an input may itself hold tabs and
// line breaks without upsetting the split. A file that can't be opened gives an empty list rather
// than an error, so callers must check the number of lines before they trust a loop over them.
std::vector<FixtureLine> read_fixture(const std::string& name) {
  std::ifstream file(std::string(TAVELU_SOURCE_DIR) + "/tests/engine/fixtures/graph/" + name);
  std::vector<FixtureLine> lines;
  std::string text;
  int number = 0;
  while (std::getline(file, text)) {
    ++number;
    FixtureLine line;
    line.line_number = number;
    std::size_t start = 0;
    bool first = true;
    // Runs once more than there are tabs, so the text after the last tab counts as a column even
    // when it is empty. "7b", tab, "ok", tab gives the input "{" and the answers "ok" and "". An
    // empty line still yields an entry, with no answers, and fails the callers' check on the
    // number of columns.
    for (;;) {
      const std::size_t tab = text.find('\t', start);
      std::string column = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (first) line.input = decode_hex(column);
      else line.answers.push_back(std::move(column));
      first = false;
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string text_of(const Graph& graph) {
  std::string out;
  write_compositing_graph_text(graph, out);
  return out;
}

// Reads and writes through the text form alone. Success is marked with "ok " before the rewritten
// graph, while a failure is the bare error message, so one string comparison covers both results.
std::string text_outcome(const std::string& input) {
  auto graph = read_compositing_graph_text(input);
  if (!graph.ok()) return graph.error().message();
  return "ok " + text_of(*graph);
}

// Goes through a parsed value instead of reading the text directly. The "text: " prefix marks
// input that failed to parse as JSON, as opposed to a valid value that is no graph. The result is
// written with the same text writer as in text_outcome.
std::string tree_outcome(const std::string& input) {
  auto value = json::parse(input);
  if (!value.ok()) return "text: " + value.error().message();
  auto graph = read_compositing_graph_from_value(*value);
  if (!graph.ok()) return graph.error().message();
  return "ok " + text_of(*graph);
}

// The opposite mix to tree_outcome: the text reader builds the graph and the value writer prints
// it.
std::string value_outcome(const std::string& input) {
  auto graph = read_compositing_graph_text(input);
  if (!graph.ok()) return graph.error().message();
  return "ok " + json::to_text(compositing_graph_to_value(*graph));
}

// Reads and writes a single node kind by way of values, with the same "text: " prefix for input
// that doesn't parse.
std::string kind_outcome(const std::string& input) {
  auto value = json::parse(input);
  if (!value.ok()) return "text: " + value.error().message();
  auto kind = deserialize_node_kind(*value);
  if (!kind.ok()) return kind.error().message();
  return "ok " + json::to_text(node_kind_to_json_value(*kind));
}

TEST(GraphJson, AgreesWithTheReferenceTable) {
  const auto lines = read_fixture("graph_cases.txt");
  // Keeps the test from passing without comparing anything when the fixture is missing or cut
  // short.
  ASSERT_GT(lines.size(), 500u);
  for (const FixtureLine& line : lines) {
    // Stops the test here because the answers are indexed right below. Their order is fixed: text,
    // tree, value.
    ASSERT_EQ(line.answers.size(), 3u);
    EXPECT_EQ(text_outcome(line.input), line.answers[0]) << "text, fixture line " << line.line_number;
    EXPECT_EQ(tree_outcome(line.input), line.answers[1]) << "tree, fixture line " << line.line_number;
    EXPECT_EQ(value_outcome(line.input), line.answers[2]) << "value, fixture line " << line.line_number;
  }
}

TEST(GraphJson, KindsAgreeWithTheReferenceTable) {
  const auto lines = read_fixture("kind_cases.txt");
  ASSERT_GT(lines.size(), 30u);
  for (const FixtureLine& line : lines) {
    ASSERT_EQ(line.answers.size(), 1u);
    EXPECT_EQ(kind_outcome(line.input), line.answers[0]) << "fixture line " << line.line_number;
  }
}

std::string layers_text(const std::vector<LayerComposition>& layers) {
  std::string out;
  write_composition_layers_text(layers, out);
  return out;
}

TEST(GraphJson, LayerEntriesAgreeWithTheReferenceTable) {
  const auto lines = read_fixture("layer_cases.txt");
  ASSERT_GT(lines.size(), 20u);
  for (const FixtureLine& line : lines) {
    ASSERT_EQ(line.answers.size(), 2u);
    json::TextReader reader(line.input);
    std::vector<LayerComposition> layers;
    // finish() runs only after the layers were read. Whichever of the two calls fails, the message
    // is taken from the same reader.
    const std::string text = deserialize_composition_layers(reader, layers) && reader.finish()
                                 ? "ok " + layers_text(layers)
                                 : reader.take_error().message();
    EXPECT_EQ(text, line.answers[0]) << "text, fixture line " << line.line_number;
    auto value = json::parse(line.input);
    // The prefix stays only when parsing fails; the other branch replaces the whole string.
    std::string tree = "text: ";
    if (!value.ok()) {
      tree += value.error().message();
    } else {
      auto read = read_composition_layers_from_value(*value);
      tree = read.ok() ? "ok " + layers_text(*read) : read.error().message();
      if (read.ok()) {
        // For layer entries the value form must print exactly like the text form. Whole graphs
        // don't have this property, because their two forms order the members differently.
        EXPECT_EQ(json::to_text(composition_layers_to_value(*read)), layers_text(*read));
      }
    }
    EXPECT_EQ(tree, line.answers[1]) << "tree, fixture line " << line.line_number;
  }
}

// The same graph in both forms: the text form puts node_type and enabled first, while the value
// form has its keys in alphabetical order. Comparing whole strings pins the member order as well
// as the content.
TEST(GraphJson, NodeFormsOfBothCarriers) {
  const Graph g = graph({Node{"compositing.blend", 2, {240, 0}, NodeKind::Blend{BlendMode::multiply, 1.0f}}}, {});
  EXPECT_EQ(text_of(g),
            R"({"enabled":true,"nodes":[{"node_type":"compositing.blend","id":2,"position":[240.0,0.0],"kind":"blend",)"
            R"("mode":"multiply","opacity":1.0}],"edges":[]})");
  EXPECT_EQ(json::to_text(compositing_graph_to_value(g)),
            R"({"edges":[],"enabled":true,"nodes":[{"id":2,"kind":"blend","mode":"multiply",)"
            R"("node_type":"compositing.blend","opacity":1.0,"position":[240.0,0.0]}]})");
}

// A single layer needs no blend, so its node feeds input 0 of the output directly.
TEST(GraphJson, OneLayerGraphText) {
  const std::vector<std::uint32_t> modes{0};
  EXPECT_EQ(text_of(build_default_layer_graph(modes)),
            R"({"enabled":true,"nodes":[{"node_type":"compositing.layer","id":0,"position":[0.0,20.0],"kind":"layer",)"
            R"("index":0},{"node_type":"compositing.output","id":1,"position":[240.0,0.0],"kind":"output"}],)"
            R"("edges":[{"from":0,"to":1,"input":0}]})");
}

TEST(GraphJson, KindObjectsInTextOrder) {
  Levels levels;
  levels.input_black = 10;
  levels.input_white = 240;
  levels.gamma = 1.2;
  Curves curves = default_curves();
  curves.master = Curve{CurveInterpolation::linear, {{0, 0}, {128, 160}, {255, 255}}};
  // The untouched default curve, which the red, green and blue channels are expected to show when
  // only the master curve is changed.
  const std::string c = R"({"interpolation":"smooth","points":[{"input":0,"output":0},{"input":255,"output":255}]})";
  const std::vector<std::pair<NodeKind, std::string>> table{
      {NodeKind::Transparent{}, R"("kind":"transparent")"},
      {NodeKind::Layer{0}, R"("kind":"layer","index":0)"},
      {NodeKind::Filter{FilterKind::contrast, 0.5f}, R"("kind":"filter","filter":"contrast","amount":0.5)"},
      {NodeKind::Levels{levels},
       R"("kind":"levels","parameters":{"input_black":10,"input_white":240,"gamma":1.2,"output_black":0,"output_white":255})"},
      {NodeKind::Curves{curves},
       R"("kind":"curves","curves":{"master":{"interpolation":"linear","points":[{"input":0,"output":0},{"input":128,"output":160},{"input":255,"output":255}]},"red":)" +
           c + R"(,"green":)" + c + R"(,"blue":)" + c + "}"},
      {NodeKind::Hsl{Hsl{30.0, -10.0, 0.0}}, R"("kind":"hsl","hsl":{"hue":30.0,"saturation":-10.0,"lightness":0.0})"},
      {NodeKind::Quantization{{QuantizationEffect::posterize, 4}},
       R"("kind":"quantization","quantization":{"effect":"posterize","value":4})"},
      {NodeKind::Blend{BlendMode::screen, 0.75f}, R"("kind":"blend","mode":"screen","opacity":0.75)"},
      {NodeKind::Mix{0.5f}, R"("kind":"mix","opacity":0.5)"},
      {NodeKind::MaskSource{3}, R"("kind":"mask_source","mask_id":3)"},
      {NodeKind::ApplyMask{1.0f}, R"("kind":"apply_mask","opacity":1.0)"},
      {NodeKind::MaskedMix{1.0f}, R"("kind":"masked_mix","opacity":1.0)"},
      {NodeKind::Output{}, R"("kind":"output")"},
  };
  for (const auto& [kind, fields] : table) {
    // The node is built without a node type, and the expected text has no node_type member at all
    // rather than a null one.
    const Graph g = graph({node(0, kind)}, {});
    EXPECT_EQ(text_of(g), R"({"enabled":true,"nodes":[{"id":0,"position":[0.0,0.0],)" + fields + R"(}],"edges":[]})");
    // The kind alone, as a value, reads back as itself.
    auto read = deserialize_node_kind(node_kind_to_json_value(kind));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(*read, kind);
  }
}

TEST(GraphJson, LevelsChannelsAreWrittenOnlyWhenNotIdentity) {
  Levels levels;
  levels.input_black = 5;
  std::string out;
  write_levels_text(levels, out);
  EXPECT_EQ(out, R"({"input_black":5,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255})");
  // Five members means that no "channels" member is present while all channels are identity.
  EXPECT_EQ(levels_to_json(levels).size(), 5u);
  // Changing one channel is enough to bring out the whole block: red and blue are then written
  // too, although they are still identity.
  levels.channels.green.gamma = 1.5;
  out.clear();
  write_levels_text(levels, out);
  const std::string identity = R"({"input_black":0,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255})";
  EXPECT_EQ(out, R"({"input_black":5,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255,"channels":{"red":)" +
                     identity +
                     R"(,"green":{"input_black":0,"input_white":255,"gamma":1.5,"output_black":0,"output_white":255},"blue":)" +
                     identity + "}}");
  auto read = read_levels_from_value(levels_to_json(levels));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(levels_equal(*read, levels));
}

// The text form writes a float in its short form, 0.1, while the value form shows the same float
// widened to double, 0.10000000149011612. NaN and infinity become null in both.
TEST(GraphJson, FloatsOfBothCarriers) {
  const Graph g = graph({node(0, NodeKind::Mix{0.1f}, 0.1f, NAN), node(1, NodeKind::Blend{BlendMode::hue, INFINITY})}, {});
  EXPECT_EQ(text_of(g), R"({"enabled":true,"nodes":[{"id":0,"position":[0.1,null],"kind":"mix","opacity":0.1},)"
                        R"({"id":1,"position":[0.0,0.0],"kind":"blend","mode":"hue","opacity":null}],"edges":[]})");
  EXPECT_EQ(json::to_text(compositing_graph_to_value(g)),
            R"({"edges":[],"enabled":true,"nodes":[{"id":0,"kind":"mix","opacity":0.10000000149011612,)"
            R"("position":[0.10000000149011612,null]},{"id":1,"kind":"blend","mode":"hue","opacity":null,)"
            R"("position":[0.0,0.0]}]})");
  // A null is not accepted back as a number, so a graph with a non-finite position or opacity can
  // be written but not read again.
  auto read = read_compositing_graph_text(text_of(g));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().description, "invalid type: null, expected f32");
}

TEST(GraphJson, StackGraphsRoundTripByteForByte) {
  for (std::uint32_t count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> modes;
    // Steps of 7 give neighbouring layers different modes (0, 7, 14 and so on before the
    // remainder), and the remainder keeps each one a valid mode number.
    for (std::uint32_t i = 0; i < count; ++i) modes.push_back((i * 7) % blend_mode_count);
    for (const Graph& g : {build_default_layer_graph(modes), default_linked_graph(modes)}) {
      const std::string text = text_of(g);
      auto read = read_compositing_graph_text(text);
      ASSERT_TRUE(read.ok()) << read.error().message();
      EXPECT_EQ(*read, g);
      EXPECT_EQ(text_of(*read), text);
      auto from_value = read_compositing_graph_from_value(compositing_graph_to_value(g));
      ASSERT_TRUE(from_value.ok()) << from_value.error().message();
      EXPECT_EQ(*from_value, g);
      // Only the linked graph of the pair is held to the stack rules. The check uses the graph
      // that was read back, so the linked flag and the edges must have survived the trip.
      if (g.linked) {
        EXPECT_TRUE(validate_linked_graph(*read, count).ok());
      }
    }
  }
}

TEST(GraphJson, ReadersLeaveTheTargetAloneOnFailure) {
  const std::vector<std::uint32_t> modes{0, 0};
  Graph target = build_default_layer_graph(modes);
  const Graph before = target;
  // The enabled flag and the nodes are well formed, so the failure comes only after they have been
  // read. Column 82 is the bracket that closes the two-element edge. A reader that filled the
  // target as it went along would already have changed it by then.
  json::TextReader reader(R"({"enabled":true,"nodes":[{"id":1,"position":[0,0],"kind":"output"}],"edges":[[1,2]]})");
  EXPECT_FALSE(deserialize_compositing_graph(reader, target));
  EXPECT_EQ(reader.error().message(), "invalid length 2, expected struct Edge with 3 elements at line 1 column 82");
  EXPECT_EQ(target, before);
}

}  // namespace
}  // namespace tavelu::engine
