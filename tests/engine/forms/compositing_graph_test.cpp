// JSON forms of the graph: the sample forms, round trips, and every case of
// the reference tables in fixtures/graph (see generate.py there).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/forms/compositing_graph.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"
#include "forms_test_helpers.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// Each fixture line holds one input and three expected outcomes, in this order: reading from text,
// reading from a tree, and the value form. The answers are compared by index, so generate.py and
// this loop must keep the same order.
TEST(GraphJson, AgreesWithTheReferenceTable) {
  const auto lines = read_fixture("graph/graph_cases.txt");
  // The loop passes trivially on an empty list, so the floor on the number of lines makes a
  // missing or cut-off fixture fail here.
  ASSERT_GT(lines.size(), 500u);
  for (const FixtureLine& line : lines) {
    ASSERT_EQ(line.answers.size(), 3u);
    EXPECT_EQ(text_outcome<Graph>(line.input), line.answers[0]) << "text, fixture line " << line.line_number;
    EXPECT_EQ(tree_outcome<Graph>(line.input), line.answers[1]) << "tree, fixture line " << line.line_number;
    EXPECT_EQ(value_outcome<Graph>(line.input), line.answers[2]) << "value, fixture line " << line.line_number;
  }
}

// The input is parsed to a value first, so a line that isn't valid JSON stops the test rather than
// counting as a refused kind. One expected string covers both results: a kind that reads is
// written back after "ok ", and one that doesn't is compared by its error message.
TEST(GraphJson, KindsAgreeWithTheReferenceTable) {
  const auto lines = read_fixture("graph/kind_cases.txt");
  ASSERT_GT(lines.size(), 30u);
  for (const FixtureLine& line : lines) {
    ASSERT_EQ(line.answers.size(), 1u);
    auto value = json::parse(line.input);
    ASSERT_TRUE(value.ok());
    auto kind = read_value<NodeKind>(*value);
    EXPECT_EQ(kind.ok() ? "ok " + value_text_of(*kind) : kind.error().message(), line.answers[0])
        << "fixture line " << line.line_number;
  }
}

TEST(GraphJson, LayerEntriesAgreeWithTheReferenceTable) {
  const auto lines = read_fixture("graph/layer_cases.txt");
  ASSERT_GT(lines.size(), 20u);
  for (const FixtureLine& line : lines) {
    ASSERT_EQ(line.answers.size(), 2u);
    EXPECT_EQ(text_outcome<LayerCompositions>(line.input), line.answers[0]) << "text, fixture line " << line.line_number;
    EXPECT_EQ(tree_outcome<LayerCompositions>(line.input), line.answers[1]) << "tree, fixture line " << line.line_number;
    // Arrays only: both writers give the same text.
    auto read = read_text<LayerCompositions>(line.input);
    // Input that is refused leaves nothing to write; its error was already compared with the table
    // above.
    if (read.ok()) {
      EXPECT_EQ(value_text_of(*read), text_of(*read));
    }
  }
}

// Layer rows carry raw ids: one the engine does not know is named "normal"
// by both writers instead of stopping.
TEST(GraphJson, LayerEntriesNameAnUnknownBlendIdNormal) {
  for (std::uint32_t id : {26u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    // The leading 1 is an integer in the record but stands as true in the text.
    const LayerCompositions layers = {LayerComposition{1, 255, id}};
    EXPECT_EQ(text_of(layers), R"([[true,255,"normal"]])");
    EXPECT_EQ(value_text_of(layers), R"([[true,255,"normal"]])");
  }
}

TEST(GraphJson, NodeFormsOfBothCarriers) {
  // The two carriers differ in key order. Text follows the order of the writer, with node_type
  // first and the fields of the kind after position, while the value tree sorts its keys at every
  // level. The position is given as integers and is written as 240.0 and 0.0 because coordinates
  // are floats.
  const Graph g = graph({Node{"compositing.blend", 2, {240, 0}, NodeKind::Blend{BlendMode::multiply, 1.0f}}}, {});
  EXPECT_EQ(text_of(g),
            R"({"enabled":true,"nodes":[{"node_type":"compositing.blend","id":2,"position":[240.0,0.0],"kind":"blend",)"
            R"("mode":"multiply","opacity":1.0}],"edges":[]})");
  EXPECT_EQ(value_text_of(g),
            R"({"edges":[],"enabled":true,"nodes":[{"id":2,"kind":"blend","mode":"multiply",)"
            R"("node_type":"compositing.blend","opacity":1.0,"position":[240.0,0.0]}]})");
}

// A single layer needs no blend node: layer node 0 feeds input 0 of output node 1 directly. The
// layer node stands at height 20 and the output at 0, so the positions are pinned as well as the
// wiring.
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
  // Replacing the master alone leaves red, green and blue at their defaults. These are the smooth
  // two-point curve held in c, which is why c appears three times in the expected text.
  Curves curves = default_curves();
  curves.master = Curve{CurveInterpolation::linear, {{0, 0}, {128, 160}, {255, 255}}};
  const std::string c = R"({"interpolation":"smooth","points":[{"input":0,"output":0},{"input":255,"output":255}]})";
  // Each entry pairs a kind with the fields it adds to its node, beginning with the tag. The
  // strings have no outer braces because they are spliced into the node object after its position.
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
    // A node made by this helper has no node_type in its text, unlike the blend node written out
    // in full above, so the object starts at id.
    const Graph g = graph({node(0, kind)}, {});
    EXPECT_EQ(text_of(g), R"({"enabled":true,"nodes":[{"id":0,"position":[0.0,0.0],)" + fields + R"(}],"edges":[]})");
    // The kind alone, as a value, reads back as itself.
    auto read = read_value<NodeKind>(write_value(kind).value());
    // This must stop the test, since the next line dereferences the result.
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(*read, kind);
  }
}

TEST(GraphJson, LevelsChannelsAreWrittenOnlyWhenNotIdentity) {
  Levels levels;
  levels.input_black = 5;
  EXPECT_EQ(text_of(levels), R"({"input_black":5,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255})");
  // The five keys are the master's own numbers. A channels key, even an empty one, would make six.
  EXPECT_EQ(write_value(levels).value().size(), 5u);
  // One changed channel brings in the whole channels object: red and blue are then written too,
  // although both are still identity.
  levels.channels.green.gamma = 1.5;
  const std::string identity = R"({"input_black":0,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255})";
  EXPECT_EQ(text_of(levels), R"({"input_black":5,"input_white":255,"gamma":1.0,"output_black":0,"output_white":255,"channels":{"red":)" +
                     identity +
                     R"(,"green":{"input_black":0,"input_white":255,"gamma":1.5,"output_black":0,"output_white":255},"blue":)" +
                     identity + "}}");
  auto read = read_value<Levels>(write_value(levels).value());
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(levels_equal(*read, levels));
}

// Text prints a 32-bit float with the fewest digits that identify it, so 0.1f is 0.1. The value
// tree holds a double, and the same float widened prints as 0.10000000149011612. JSON has no NaN
// or infinity, so both carriers write null for them.
TEST(GraphJson, FloatsOfBothCarriers) {
  const Graph g = graph({node(0, NodeKind::Mix{0.1f}, 0.1f, NAN), node(1, NodeKind::Blend{BlendMode::hue, INFINITY})}, {});
  EXPECT_EQ(text_of(g), R"({"enabled":true,"nodes":[{"id":0,"position":[0.1,null],"kind":"mix","opacity":0.1},)"
                        R"({"id":1,"position":[0.0,0.0],"kind":"blend","mode":"hue","opacity":null}],"edges":[]})");
  EXPECT_EQ(value_text_of(g),
            R"({"edges":[],"enabled":true,"nodes":[{"id":0,"kind":"mix","opacity":0.10000000149011612,)"
            R"("position":[0.10000000149011612,null]},{"id":1,"kind":"blend","mode":"hue","opacity":null,)"
            R"("position":[0.0,0.0]}]})");
  // Writing is more lenient than reading here: the null that stands for NaN is not accepted as a
  // coordinate, so a graph with non-finite numbers can be written but not read back. The
  // description is the message without its line and column.
  auto read = read_text<Graph>(text_of(g));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().description, "invalid type: null, expected f32");
}

TEST(GraphJson, StackGraphsRoundTripByteForByte) {
  for (std::uint32_t count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> modes;
    // Stepping by 7 varies the modes from layer to layer, and the remainder keeps each id below
    // blend_mode_count.
    for (std::uint32_t i = 0; i < count; ++i) modes.push_back((i * 7) % blend_mode_count);
    for (const Graph& g : {build_default_layer_graph(modes), default_linked_graph(modes)}) {
      const std::string text = text_of(g);
      auto read = read_text<Graph>(text);
      ASSERT_TRUE(read.ok()) << read.error().message();
      // Equality and text are checked separately: the first shows that the records match, the
      // second that writing again gives the same bytes.
      EXPECT_EQ(*read, g);
      EXPECT_EQ(text_of(*read), text);
      auto from_value = read_value<Graph>(write_value(g).value());
      ASSERT_TRUE(from_value.ok()) << from_value.error().message();
      EXPECT_EQ(*from_value, g);
      // Of the two builders' graphs, those marked linked must also pass validation for this number
      // of layers after the trip through text.
      if (g.linked) {
        EXPECT_TRUE(validate_linked_graph(*read, count).ok());
      }
    }
  }
}

// The nodes of this document are well formed and the fault comes later, in the edges. A reader
// that stored members as it went would already have replaced the target's nodes by then. Column 82
// is the bracket that closes the two-element edge, where its length becomes known.
TEST(GraphJson, ReadersLeaveTheTargetAloneOnFailure) {
  const std::vector<std::uint32_t> modes{0, 0};
  Graph target = build_default_layer_graph(modes);
  const Graph before = target;
  json::TextReader reader(R"({"enabled":true,"nodes":[{"id":1,"position":[0,0],"kind":"output"}],"edges":[[1,2]]})");
  EXPECT_FALSE(read_text(reader, target));
  EXPECT_EQ(reader.error().message(), "invalid length 2, expected struct Edge with 3 elements at line 1 column 82");
  EXPECT_EQ(target, before);
}

// A position's first fault in document order, from text and from a tree; a
// 32-bit coordinate beyond range is refused where it is read, so whatever is
// read writes a text that reads back.
TEST(GraphJson, PositionFaultsOfBothCarriers) {
  struct Case {
    const char* input;
    const char* text;
    const char* tree;
  };
  // The first array is also too short, but null comes earlier and is what gets reported, at column
  // 49, its last letter. In the second, 4e44 fits a double but exceeds the largest 32-bit float,
  // about 3.4e38; column 51 is its last digit.
  const Case cases[] = {
      {R"({"enabled":true,"nodes":[{"id":1,"position":[null],"kind":"output"}],"edges":[]})",
       "invalid type: null, expected f32 at line 1 column 49", "invalid type: null, expected f32"},
      {R"({"enabled":true,"nodes":[{"id":9,"position":[0,4e44],"kind":"mix","opacity":1}],"edges":[]})",
       "number out of range at line 1 column 51", "number out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_outcome<Graph>(c.input), c.text) << c.input;
    EXPECT_EQ(tree_outcome<Graph>(c.input), c.tree) << c.input;
  }
}

// The kind of a node comes from the entries of its object; any other
// content is refused, not indexed as if it had keys.
TEST(GraphJson, NodeKindContentMustBeAnObject) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(["blend","normal",1])", "invalid type: sequence, expected internally tagged enum NodeKind"},
      {"5", "invalid type: integer `5`, expected internally tagged enum NodeKind"},
      {"null", "invalid type: null, expected internally tagged enum NodeKind"},
      {R"("blend")", "invalid type: string \"blend\", expected internally tagged enum NodeKind"},
  };
  for (const auto& [text, fault] : cases) {
    json::TextReader reader(text);
    json::Content content;
    // All these inputs are valid JSON, so reading the content must succeed; the refusal has to
    // come from the kind reader.
    ASSERT_TRUE(reader.read_content(content)) << text;
    auto kind = read_node_kind_from_content(content);
    ASSERT_FALSE(kind.ok()) << text;
    EXPECT_EQ(kind.error().message(), fault) << text;
  }
  // Here the tag follows the field it gives meaning to. The entries must be held until kind is
  // found, so the order of keys in the object does not matter.
  json::TextReader reader(R"({"opacity":0.5,"kind":"mix"})");
  json::Content content;
  ASSERT_TRUE(reader.read_content(content));
  auto kind = read_node_kind_from_content(content);
  ASSERT_TRUE(kind.ok()) << kind.error().message();
  EXPECT_EQ(*kind, NodeKind(NodeKind::Mix{0.5f}));
}

}  // namespace
}  // namespace tavelu::engine
