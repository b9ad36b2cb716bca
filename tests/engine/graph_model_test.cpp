// Graph values: deep copies, numeric equality, display titles and node types.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graph/display_title.h"
#include "engine/graph/graph.h"
#include "engine/graph/node_type.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// Layer 0 feeds a curves node that feeds the output. Each call builds a new graph, so a test can
// edit one and compare it with an untouched one. Tests reach nodes by list index (0 layer, 1
// curves, 2 output), and the unchecked get_if calls need the curves node to stay at index 1.
Graph sample() {
  Curves curves = default_curves();
  // Three points instead of the default two make index 1 a middle point with output 100, the value
  // the deep-copy test changes in the copy and reads back from the source.
  curves.red.points = {{0, 10}, {128, 100}, {255, 240}};
  return graph({Node{"compositing.layer", 0, {0, 20}, NodeKind::Layer{0}},
                node(1, NodeKind::Curves{curves}), Node{"compositing.output", 2, {240, 0}, NodeKind::Output{}}},
               {{0, 1, 0}, {1, 2, 0}});
}

TEST(GraphModel, CopyIsDeepAndEqual) {
  const Graph original = sample();
  Graph copy = clone_graph(original);
  EXPECT_TRUE(compositing_graph_eq(copy, original));
  // The edit sits in a point vector inside a curve inside the node's kind. Equality has to look
  // that far down to notice 100 becoming 101, and a copy that shared its points would change the
  // source as well.
  copy.nodes[1].kind.get_if<NodeKind::Curves>()->curves.red.points[1].output = 101;
  EXPECT_FALSE(compositing_graph_eq(copy, original));
  EXPECT_EQ(original.nodes[1].kind.get_if<NodeKind::Curves>()->curves.red.points[1].output, 100);
}

// One row of the equality table: a single edit to sample() and whether the result still equals it.
// The lambdas capture nothing, so they convert to a plain function pointer.
struct Change {
  // Becomes part of the test name, so it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* name;
  void (*apply)(Graph&);
  bool equal;
};

class GraphModelEquality : public ::testing::TestWithParam<Change> {};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

TEST_P(GraphModelEquality, ComparesFieldByField) {
  Graph changed = sample();
  GetParam().apply(changed);
  // Both argument orders are tried, so a comparison that walks only the edges of its left side
  // would miss the extra edge in one of them and fail.
  EXPECT_EQ(compositing_graph_eq(changed, sample()), GetParam().equal);
  EXPECT_EQ(compositing_graph_eq(sample(), changed), GetParam().equal);
}

// Floats compare by value: sample() puts the output at y 0, so -0.0f changes the bits and stays
// equal, while NaN never equals anything. List order counts for nodes and edges, an absent node
// type differs from a present one, and type strings are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphModelEquality,
    ::testing::ValuesIn(std::vector<Change>{
        {"unchanged", [](Graph&) {}, true},
        {"negative_zero_position", [](Graph& g) { g.nodes[2].position.y = -0.0f; }, true},
        {"nan_position", [](Graph& g) { g.nodes[2].position.x = NAN; }, false},
        {"enabled", [](Graph& g) { g.enabled = false; }, false},
        {"linked", [](Graph& g) { g.linked = true; }, false},
        {"node_order", [](Graph& g) { std::swap(g.nodes[0], g.nodes[2]); }, false},
        {"edge_order", [](Graph& g) { std::swap(g.edges[0], g.edges[1]); }, false},
        {"edge_input", [](Graph& g) { g.edges[1].input = 1; }, false},
        {"node_type_absent", [](Graph& g) { g.nodes[0].node_type.reset(); }, false},
        {"node_type_bytes", [](Graph& g) { g.nodes[0].node_type = "compositing.Layer"; }, false},
        {"node_id", [](Graph& g) { g.nodes[1].id = 7; }, false},
        {"layer_index", [](Graph& g) { g.nodes[0].kind = NodeKind::Layer{1}; }, false},
        {"curve_interpolation",
         [](Graph& g) {
           g.nodes[1].kind.get_if<NodeKind::Curves>()->curves.blue.interpolation = CurveInterpolation::linear;
         },
         false},
        {"extra_edge", [](Graph& g) { g.edges.push_back({0, 2, 0}); }, false},
    }),
    [](const ::testing::TestParamInfo<Change>& case_info) { return std::string(case_info.param.name); });

// NaN is unequal to itself, so equality isn't reflexive here: a graph holding NaN can't be
// recognised as unchanged by comparing it with its clone.
TEST(GraphModel, NanIsUnequalEvenToItsCopy) {
  Graph g = sample();
  g.nodes.push_back(node(5, NodeKind::Mix{NAN}));
  EXPECT_FALSE(compositing_graph_eq(g, clone_graph(g)));
  Levels levels;
  levels.gamma = NAN;
  // Both arguments are the same object, so a shortcut that returns true for equal addresses would
  // fail.
  EXPECT_FALSE(levels_equal(levels, levels));
}

TEST(GraphModel, KindsOfDifferentVariantsDiffer) {
  EXPECT_FALSE(node_kind_eq(NodeKind::Filter{FilterKind::grayscale, 1.0f}, NodeKind::Blend{BlendMode::multiply, 1.0f}));
  // Both kinds carry the same 0.5, so the variant must be compared as well as its payload.
  EXPECT_FALSE(node_kind_eq(NodeKind::Mix{0.5f}, NodeKind::ApplyMask{0.5f}));
  EXPECT_TRUE(node_kind_eq(NodeKind::Output{}, NodeKind::Output{}));
  EXPECT_TRUE(node_kind_eq(NodeKind::Blend{BlendMode::hue, -0.0f}, NodeKind::Blend{BlendMode::hue, 0.0f}));
  EXPECT_FALSE(node_kind_eq(NodeKind::Quantization{{QuantizationEffect::threshold, 4}},
                            NodeKind::Quantization{{QuantizationEffect::posterize, 4}}));
}

// The master range is set away from neutral first, yet the answer stays true. The answer matters
// for colour tables: levels with neutral channels take one table, others three.
TEST(GraphModel, ChannelIdentityIgnoresTheMasterRange) {
  Levels levels;
  levels.input_black = 50;
  levels.gamma = 2.0;
  EXPECT_TRUE(levels_channels_are_identity(levels));
  // A check that looks for values above or below 1 would miss NaN, which fails both comparisons.
  levels.channels.green.gamma = NAN;
  EXPECT_FALSE(levels_channels_are_identity(levels));
  // The comparison with 1 has no tolerance.
  levels.channels.green.gamma = 1.0000001;
  EXPECT_FALSE(levels_channels_are_identity(levels));
  // Green goes back to neutral so that blue's output black is the one departure left.
  levels.channels.green.gamma = 1.0;
  levels.channels.blue.output_black = 1;
  EXPECT_FALSE(levels_channels_are_identity(levels));
}

TEST(GraphModel, DefaultCurvesAreSmoothDiagonals) {
  const Curves curves = default_curves();
  for (const Curve* curve : {&curves.master, &curves.red, &curves.green, &curves.blue}) {
    EXPECT_EQ(curve->interpolation, CurveInterpolation::smooth);
    EXPECT_EQ(curve->points, (std::vector<CurvePoint>{{0, 0}, {255, 255}}));
  }
}

struct TitleCase {
  NodeKind kind;
  const char* title;
};

// Layer indices count from 0 and titles from 1, so index 15 reads Layer 16, while a mask shows its
// id unchanged. Quantization nodes are titled by their effect, blends by their mode.
TEST(GraphModel, DisplayTitles) {
  const std::vector<TitleCase> cases{
      {NodeKind::Transparent{}, "Transparent"},
      {NodeKind::Layer{0}, "Layer 1"},
      {NodeKind::Layer{15}, "Layer 16"},
      {NodeKind::Filter{FilterKind::invert, 1}, "Invert"},
      {NodeKind::Filter{FilterKind::grayscale, 1}, "Grayscale"},
      {NodeKind::Filter{FilterKind::brightness, 1}, "Brightness"},
      {NodeKind::Filter{FilterKind::contrast, 1}, "Contrast"},
      {NodeKind::Filter{FilterKind::saturation, 1}, "Saturation"},
      {NodeKind::Levels{}, "Levels"},
      {NodeKind::Curves{}, "Curves"},
      {NodeKind::Hsl{}, "Hue/Saturation"},
      {NodeKind::Quantization{{QuantizationEffect::threshold, 1}}, "Threshold"},
      {NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, "Posterize"},
      {NodeKind::Blend{BlendMode::normal, 1}, "Blend \u00b7 Normal"},
      {NodeKind::Blend{BlendMode::add, 1}, "Blend \u00b7 Linear Dodge"},
      {NodeKind::Blend{BlendMode::hard_mix, 1}, "Blend \u00b7 Hard Mix"},
      {NodeKind::Blend{BlendMode::luminosity, 1}, "Blend \u00b7 Luminosity"},
      {NodeKind::Mix{1}, "Backdrop Mix"},
      {NodeKind::MaskSource{42}, "Mask #42"},
      {NodeKind::ApplyMask{1}, "Apply Mask"},
      {NodeKind::MaskedMix{1}, "Masked Backdrop Mix"},
      {NodeKind::Output{}, "Canvas Output"},
      // Ids no reader produced: the names of id 0, never a failure.
      {NodeKind::Blend{static_cast<BlendMode>(26), 1}, "Blend \u00b7 Normal"},
      {NodeKind::Blend{static_cast<BlendMode>(0xFFFFFFFFu), 1}, "Blend \u00b7 Normal"},
      {NodeKind::Filter{static_cast<FilterKind>(5), 1}, "Invert"},
  };
  for (const TitleCase& c : cases) EXPECT_EQ(node_kind_display_title(c.kind), c.title);
}

// Layer rows hand over raw ids; every id above 25 is written as "normal".
TEST(GraphModel, BlendModeNamesOfRawIds) {
  const std::vector<std::pair<std::uint32_t, std::string>> cases{
      {0, "normal"}, {6, "add"}, {25, "luminosity"}, {26, "normal"}, {0xFFFFFFFFu, "normal"}};
  for (const auto& [id, name] : cases) EXPECT_EQ(blend_mode_name(id), name) << id;
  EXPECT_EQ(filter_kind_name(static_cast<FilterKind>(7)), "invert");
  EXPECT_EQ(node_kind_tag_name(static_cast<NodeKindTag>(13)), "transparent");
}

TEST(GraphModel, BlendModeDisplayNamesInIdOrder) {
  const std::vector<std::string> names{
      "Normal",       "Multiply",     "Screen",    "Overlay",    "Darken",       "Lighten",    "Linear Dodge",
      "Difference",   "Color Burn",   "Linear Burn", "Darker Color", "Color Dodge", "Lighter Color",
      "Soft Light",   "Hard Light",   "Vivid Light", "Linear Light", "Pin Light",  "Hard Mix",   "Exclusion",
      "Subtract",     "Divide",       "Hue",       "Saturation", "Color",        "Luminosity"};
  // Fatal on a mismatch, since the loop indexes names by id and would run past the end of a
  // shorter list.
  ASSERT_EQ(names.size(), blend_mode_count);
  for (std::uint32_t id = 0; id < blend_mode_count; ++id) {
    EXPECT_EQ(blend_mode_display_name(*blend_mode_from_id(id)), names[id]);
  }
  // The naming functions turn id 26 into normal, but the conversion itself reports it as empty, so
  // callers must test the result before using it.
  EXPECT_FALSE(blend_mode_from_id(26).has_value());
}

// The node types the compositing plugin declares, by kind: quantization
// nodes take the type of their effect.
TEST(GraphModel, NodeTypeOfEachKind) {
  const struct {
    NodeKind kind;
    const char* type;
  } cases[] = {
      {NodeKind::Transparent{}, "compositing.transparent"},
      {NodeKind::Layer{2}, "compositing.layer"},
      {NodeKind::Filter{FilterKind::invert, 1.0f}, "compositing.filter"},
      {NodeKind::Levels{Levels{}}, "compositing.levels"},
      {NodeKind::Curves{default_curves()}, "compositing.curves"},
      {NodeKind::Hsl{Hsl{}}, "compositing.hsl"},
      {NodeKind::Quantization{{QuantizationEffect::threshold, 128}}, "compositing.threshold"},
      {NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, "compositing.posterize"},
      {NodeKind::Blend{BlendMode::screen, 1.0f}, "compositing.blend"},
      {NodeKind::Mix{0.5f}, "compositing.mix"},
      {NodeKind::Output{}, "compositing.output"},
  };
  for (const auto& c : cases) EXPECT_EQ(node_type_for_kind(c.kind), c.type);
}

// A colour node typed as the generic filter (what layer copies once wrote)
// takes the type of its kind; every other node keeps its own.
TEST(GraphModel, RepairOfColourNodesTypedAsTheGenericFilter) {
  const struct {
    std::optional<std::string> type;
    NodeKind kind;
    std::optional<std::string> repaired;
  } cases[] = {
      {"compositing.filter", NodeKind::Quantization{{QuantizationEffect::posterize, 62}}, "compositing.posterize"},
      {"compositing.filter", NodeKind::Quantization{{QuantizationEffect::threshold, 9}}, "compositing.threshold"},
      {"compositing.filter", NodeKind::Hsl{Hsl{30.0, 0.0, 0.0}}, "compositing.hsl"},
      {"compositing.filter", NodeKind::Levels{Levels{}}, "compositing.levels"},
      {"compositing.filter", NodeKind::Curves{default_curves()}, "compositing.curves"},
      {"compositing.filter", NodeKind::Filter{FilterKind::grayscale, 1.0f}, "compositing.filter"},
      {"compositing.hsl", NodeKind::Levels{Levels{}}, "compositing.hsl"},
      {"plugin.levels", NodeKind::Levels{Levels{}}, "plugin.levels"},
      {std::nullopt, NodeKind::Hsl{Hsl{}}, std::nullopt},
  };
  Graph g;
  // The id is the list size before the push, so node k has id k and lines up with row k in the
  // checks below.
  for (const auto& c : cases) g.nodes.push_back(Node{c.type, static_cast<std::uint32_t>(g.nodes.size()), {}, c.kind});
  // Five of the nine rows change. The grayscale row also has the generic type, but that already is
  // the type of its kind, so it isn't counted.
  EXPECT_EQ(repair_generic_filter_types(g), 5u);
  for (std::size_t k = 0; k < g.nodes.size(); ++k) {
    EXPECT_EQ(g.nodes[k].node_type, cases[k].repaired) << k;
    EXPECT_EQ(g.nodes[k].kind, cases[k].kind) << k;
  }
  // Repair is idempotent: the types it wrote no longer match the generic filter.
  EXPECT_EQ(repair_generic_filter_types(g), 0u);
}

}  // namespace
}  // namespace tavelu::engine
