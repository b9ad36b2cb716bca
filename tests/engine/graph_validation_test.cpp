// Graph validation refusals in their checking order, and compilation results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/graph/validation.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// NaN fails every ordered comparison, so a range check that only rejects values below the minimum
// or above the maximum would let it through. The rows for position, filter amount and opacity use
// it to rule that out.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

// Layer 0 through `count` filter-like nodes into the output; ids 0..count+1.
Graph chain_of(std::vector<NodeKind> kinds) {
  std::vector<Node> nodes{layer(0, 0)};
  std::vector<Edge> edges;
  // The next free id, so id - 1 is always the node added last. Two kinds give nodes 0 to 3 and
  // edges 0 to 1, 1 to 2 and 2 to 3.
  std::uint32_t id = 1;
  for (NodeKind& kind : kinds) {
    nodes.push_back(node(id, std::move(kind)));
    // Only port 0 gets connected, so the kinds passed in must have exactly one input; a blend
    // would be left with an empty port 1 and be refused.
    edges.push_back({id - 1, id, 0});
    ++id;
  }
  nodes.push_back(output(id));
  // After the loop id is one past the last kind. With no kinds at all this becomes the edge from
  // layer 0 to output 1, the same graph as single_layer_graph().
  edges.push_back({id - 1, id, 0});
  return graph(std::move(nodes), std::move(edges));
}

// Puts one kind between layer and output, where it has list index 1 and id 1. Everything around it
// is valid, so a refusal comes from the kind's own parameters.
Graph with_node(NodeKind kind) { return chain_of({std::move(kind)}); }

// Starts from default levels, which pass validate_levels, so whatever the callback changes is the
// sole reason for a refusal.
Levels levels_with(std::function<void(Levels&)> change) {
  Levels levels;
  change(levels);
  return levels;
}

// Replaces the master points and leaves the three channel curves as valid diagonals, so the given
// points alone decide the result.
Curves curves_with(std::vector<CurvePoint> master) {
  Curves curves = default_curves();
  curves.master.points = std::move(master);
  return curves;
}

// Layer 0 blended over itself at `opacity`, then a masked backdrop mix with mask 5.
Graph masked_mix_graph(float opacity) {
  // Two layer nodes read the same layer index 0, so a layer count of 1 is enough. Ports 0 and 1 of
  // the mix take images and port 2 takes the mask; mask id 5 has to be in the row's mask ids for
  // the graph to pass.
  return graph({layer(0, 0), layer(1, 0), node(2, NodeKind::MaskSource{5}), node(3, NodeKind::MaskedMix{opacity}),
                output(4)},
               {{0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 4, 0}});
}

// `count` edges that all name node 100, which does not exist.
std::vector<Edge> dangling_edges(std::size_t count) { return std::vector<Edge>(count, Edge{100, 1, 0}); }

// One row of the validation table: a graph, the document context it is checked against, and the
// first message expected.
struct Case {
  // Used as the test name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Called inside the test, so the graph isn't built while the table is being filled.
  std::function<Graph()> make;
  // Layer indices must lie below this count: index 1 is refused with one layer, while index 3 is
  // accepted with four.
  std::uint64_t layer_count = 1;
  // Ids of the document's masks. Up to 32 are accepted, each nonzero, distinct and no larger than
  // 4294967295. An empty list is valid by itself but refuses a graph with mask nodes.
  std::vector<std::uint64_t> mask_ids;
  // Empty when the graph is accepted.
  std::string message;
};

// Rows follow the order of the checks: mask context, size, empty graph, colour tables, nodes in
// list order, edges in list order, the walk with its cycle search, and the linked rule. Rows with
// two faults pin which message wins, so moving a check in the validator changes their result. The
// function-local static is filled on the first call, which happens during static initialization
// when the suite is registered, so it doesn't depend on the order in which globals are set up.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Mask context.
      {"thirty_three_masks", [] { return single_layer_graph(); }, 1,
       [] { std::vector<std::uint64_t> ids; for (std::uint64_t i = 1; i <= 33; ++i) ids.push_back(i); return ids; }(),
       "Invalid mask descriptor identities"},
      {"thirty_two_masks", [] { return single_layer_graph(); }, 1,
       [] { std::vector<std::uint64_t> ids; for (std::uint64_t i = 1; i <= 32; ++i) ids.push_back(i); return ids; }(),
       ""},
      {"mask_id_zero", [] { return single_layer_graph(); }, 1, {3, 0}, "Invalid mask descriptor identities"},
      {"mask_id_above_u32", [] { return single_layer_graph(); }, 1, {4294967296ull},
       "Invalid mask descriptor identities"},
      {"mask_id_largest_u32", [] { return single_layer_graph(); }, 1, {4294967295ull}, ""},
      {"mask_id_repeated", [] { return single_layer_graph(); }, 1, {4, 9, 4}, "Invalid mask descriptor identities"},
      {"mask_node_without_context", [] { return masked_mix_graph(1.0f); }, 1, {},
       "Mask nodes require a document mask descriptor context"},
      {"mask_context_before_size",
       [] { Graph g = masked_mix_graph(1.0f); for (std::uint32_t i = 0; i < 70; ++i) g.nodes.push_back(output(200 + i)); return g; },
       1, {}, "Mask nodes require a document mask descriptor context"},

      // Size.
      {"sixty_five_nodes",
       [] { std::vector<NodeKind> kinds(63, NodeKind::Filter{FilterKind::invert, 1.0f}); return chain_of(kinds); },
       1, {}, "Node or edge limit exceeded"},
      {"sixty_four_nodes",
       [] { std::vector<NodeKind> kinds(62, NodeKind::Filter{FilterKind::invert, 1.0f}); return chain_of(kinds); },
       1, {}, ""},
      {"129_edges", [] { return graph({layer(0, 0), output(1)}, dangling_edges(129)); }, 1, {},
       "Node or edge limit exceeded"},
      {"128_edges", [] { return graph({layer(0, 0), output(1)}, dangling_edges(128)); }, 1, {},
       "Edge source does not exist"},
      {"192_edges_with_masked_mix",
       [] { Graph g = masked_mix_graph(1.0f); g.edges = dangling_edges(192); return g; }, 1, {5},
       "Edge source does not exist"},
      {"193_edges_with_masked_mix",
       [] { Graph g = masked_mix_graph(1.0f); g.edges = dangling_edges(193); return g; }, 1, {5},
       "Node or edge limit exceeded"},

      // Empty graphs.
      {"empty_disabled_unlinked", [] { return graph({}, {}, false, false); }, 1, {}, ""},
      {"empty_enabled", [] { return graph({}, {}, true, false); }, 1, {}, "An enabled image graph requires an output node"},
      {"empty_linked", [] { return graph({}, {}, false, true); }, 1, {}, "An enabled image graph requires an output node"},
      {"empty_with_edges", [] { return graph({}, dangling_edges(3), false, false); }, 1, {}, ""},

      // Colour tables: curves use 3, neutral levels 1, other levels 3.
      {"twenty_one_curves_and_neutral_levels",
       [] {
         // 21 curves take 63 tables and the neutral levels one more, which makes 64 and is still
         // accepted.
         std::vector<NodeKind> kinds(21, NodeKind::Curves{default_curves()});
         kinds.push_back(NodeKind::Levels{Levels{}});
         return chain_of(kinds);
       },
       1, {}, ""},
      {"twenty_two_curves_and_neutral_levels",
       [] {
         // 22 curves alone take 66 tables. The chain has 25 nodes, far from the node limit, so the
         // table count is what refuses it.
         std::vector<NodeKind> kinds(22, NodeKind::Curves{default_curves()});
         kinds.push_back(NodeKind::Levels{Levels{}});
         return chain_of(kinds);
       },
       1, {}, "Color table limit exceeded"},
      {"twenty_one_curves_and_channel_levels",
       [] {
         std::vector<NodeKind> kinds(21, NodeKind::Curves{default_curves()});
         // One changed value in one channel makes the levels take three tables instead of one: 63
         // + 3 = 66, where the neutral levels above gave 64.
         kinds.push_back(NodeKind::Levels{levels_with([](Levels& l) { l.channels.blue.output_white = 200; })});
         return chain_of(kinds);
       },
       1, {}, "Color table limit exceeded"},
      {"color_tables_before_node_checks",
       [] {
         std::vector<NodeKind> kinds(22, NodeKind::Curves{default_curves()});
         Graph g = chain_of(kinds);
         // Repeats the layer's id, a fault that would be refused by itself. The 66 tables are
         // reported instead, because they are counted before any node is checked.
         g.nodes[1].id = 0;
         return g;
       },
       1, {}, "Color table limit exceeded"},

      // Node identity and position.
      {"duplicate_node_id", [] { return graph({layer(0, 0), output(0)}, {{0, 0, 0}}); }, 1, {},
       "Duplicate node ID or invalid position"},
      {"position_at_bounds",
       [] { Graph g = single_layer_graph(); g.nodes[0].position = {1000000.0f, -1000000.0f}; return g; }, 1, {}, ""},
      {"position_beyond_bounds",
       [] { Graph g = single_layer_graph(); g.nodes[1].position = {0.0f, 1000000.1f}; return g; }, 1, {},
       "Duplicate node ID or invalid position"},
      {"position_nan",
       [] { Graph g = single_layer_graph(); g.nodes[1].position = {nan_value, 0.0f}; return g; }, 1, {},
       "Duplicate node ID or invalid position"},
      {"position_infinite",
       [] { Graph g = single_layer_graph(); g.nodes[0].position = {0.0f, -INFINITY}; return g; }, 1, {},
       "Duplicate node ID or invalid position"},
      {"duplicate_id_before_own_parameters",
       [] { return graph({layer(0, 0), node(0, NodeKind::Filter{FilterKind::invert, 5.0f}), output(2)}, {}); }, 1, {},
       "Duplicate node ID or invalid position"},
      {"earlier_node_wins",
       [] { return graph({node(1, NodeKind::Filter{FilterKind::invert, 5.0f}), layer(1, 9), output(2)}, {}); }, 1, {},
       "Invalid filter parameters"},

      // Per-kind parameters.
      {"missing_layer", [] { Graph g = single_layer_graph(); g.nodes[0].kind = NodeKind::Layer{1}; return g; }, 1, {},
       "Node references a missing layer"},
      {"last_layer", [] { Graph g = single_layer_graph(); g.nodes[0].kind = NodeKind::Layer{3}; return g; }, 4, {}, ""},
      {"brightness_minus_one", [] { return with_node(NodeKind::Filter{FilterKind::brightness, -1.0f}); }, 1, {}, ""},
      {"contrast_below_minus_one", [] { return with_node(NodeKind::Filter{FilterKind::contrast, -1.01f}); }, 1, {},
       "Invalid filter parameters"},
      {"invert_negative", [] { return with_node(NodeKind::Filter{FilterKind::invert, -0.5f}); }, 1, {},
       "Invalid filter parameters"},
      {"grayscale_zero", [] { return with_node(NodeKind::Filter{FilterKind::grayscale, 0.0f}); }, 1, {}, ""},
      {"saturation_above_one", [] { return with_node(NodeKind::Filter{FilterKind::saturation, 1.5f}); }, 1, {},
       "Invalid filter parameters"},
      {"filter_nan", [] { return with_node(NodeKind::Filter{FilterKind::brightness, nan_value}); }, 1, {},
       "Invalid filter parameters"},
      {"levels_gamma_bounds",
       [] {
         // Both ends of the gamma range are inclusive. Each gets its own node, so one failing
         // can't hide behind the other passing.
         return chain_of({NodeKind::Levels{levels_with([](Levels& l) { l.gamma = 0.1; })},
                          NodeKind::Levels{levels_with([](Levels& l) { l.gamma = 10.0; })}});
       },
       1, {}, ""},
      {"levels_gamma_below",
       [] { return with_node(NodeKind::Levels{levels_with([](Levels& l) { l.gamma = 0.099; })}); }, 1, {},
       "Levels require input black < white and finite gamma from 0.1 to 10"},
      {"levels_black_equals_white",
       [] { return with_node(NodeKind::Levels{levels_with([](Levels& l) { l.input_black = l.input_white = 128; })}); },
       1, {}, "Levels require input black < white and finite gamma from 0.1 to 10"},
      {"levels_channel_gamma_nan",
       [] { return with_node(NodeKind::Levels{levels_with([](Levels& l) { l.channels.green.gamma = NAN; })}); }, 1, {},
       "Levels require input black < white and finite gamma from 0.1 to 10"},
      {"levels_output_reversed",
       [] {
         // The rule that black lies below white covers the input range only; a reversed output
         // range is accepted.
         return with_node(NodeKind::Levels{levels_with([](Levels& l) { l.output_black = 255; l.output_white = 0; })});
       },
       1, {}, ""},
      {"curve_thirty_two_points",
       [] {
         std::vector<CurvePoint> points;
         // The last input is 31 * 8 = 248, which still fits a byte. The outputs are all 0, so only
         // inputs have to rise.
         for (int i = 0; i < 32; ++i) points.push_back({static_cast<std::uint8_t>(i * 8), 0});
         return with_node(NodeKind::Curves{curves_with(points)});
       },
       1, {}, ""},
      {"curve_thirty_three_points",
       [] {
         std::vector<CurvePoint> points;
         // The step is 7 because 32 * 8 = 256 would wrap to 0 in a byte and break the input order.
         // With 32 * 7 = 224 the inputs stay strictly ordered, and the count of 33 is the only
         // fault.
         for (int i = 0; i < 33; ++i) points.push_back({static_cast<std::uint8_t>(i * 7), 0});
         return with_node(NodeKind::Curves{curves_with(points)});
       },
       1, {}, "Curves require 2 to 32 strictly input-ordered byte points"},
      {"curve_equal_inputs",
       [] { return with_node(NodeKind::Curves{curves_with({{0, 0}, {128, 10}, {128, 20}, {255, 255}})}); }, 1, {},
       "Curves require 2 to 32 strictly input-ordered byte points"},
      {"curve_one_point_in_blue",
       [] { Curves c = default_curves(); c.blue.points = {{0, 0}}; return with_node(NodeKind::Curves{c}); }, 1, {},
       "Curves require 2 to 32 strictly input-ordered byte points"},
      {"hsl_at_bounds", [] { return with_node(NodeKind::Hsl{Hsl{-180.0, 100.0, -100.0}}); }, 1, {}, ""},
      {"hsl_hue_beyond", [] { return with_node(NodeKind::Hsl{Hsl{180.5, 0.0, 0.0}}); }, 1, {},
       "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent"},
      {"hsl_lightness_nan", [] { return with_node(NodeKind::Hsl{Hsl{0.0, 0.0, NAN}}); }, 1, {},
       "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent"},
      {"posterize_bounds",
       [] {
         // The range depends on the effect: posterize takes 2 to 256 and threshold 0 to 255, with
         // all four ends accepted. That is why 256 is valid for one and refused for the other in
         // the rows below.
         return chain_of({NodeKind::Quantization{{QuantizationEffect::posterize, 2}},
                          NodeKind::Quantization{{QuantizationEffect::posterize, 256}},
                          NodeKind::Quantization{{QuantizationEffect::threshold, 255}},
                          NodeKind::Quantization{{QuantizationEffect::threshold, 0}}});
       },
       1, {}, ""},
      {"posterize_one", [] { return with_node(NodeKind::Quantization{{QuantizationEffect::posterize, 1}}); }, 1, {},
       "Invalid Threshold/Posterize parameter range"},
      {"posterize_257", [] { return with_node(NodeKind::Quantization{{QuantizationEffect::posterize, 257}}); }, 1, {},
       "Invalid Threshold/Posterize parameter range"},
      {"threshold_256", [] { return with_node(NodeKind::Quantization{{QuantizationEffect::threshold, 256}}); }, 1, {},
       "Invalid Threshold/Posterize parameter range"},
      {"blend_opacity_above_one",
       [] { return graph({layer(0, 0), blend(1, BlendMode::normal, 1.5f), output(2)}, {}); }, 1, {},
       "Invalid blend opacity"},
      {"mix_opacity_negative", [] { return graph({node(0, NodeKind::Mix{-0.1f}), output(1)}, {}); }, 1, {},
       "Invalid blend opacity"},
      {"masked_mix_opacity_nan", [] { return masked_mix_graph(nan_value); }, 1, {5}, "Invalid blend opacity"},
      {"apply_mask_opacity_above_one",
       [] { return graph({node(0, NodeKind::ApplyMask{1.01f}), output(1)}, {}); }, 1, {5}, "Invalid blend opacity"},
      {"missing_raster_mask", [] { return masked_mix_graph(1.0f); }, 1, {6}, "Node references a missing raster mask"},
      {"second_output", [] { Graph g = single_layer_graph(); g.nodes.push_back(output(2)); return g; }, 1, {},
       "Only one canvas output is allowed"},
      {"node_checks_before_second_output",
       [] { return graph({output(0), output(1), layer(2, 5)}, {}); }, 1, {}, "Only one canvas output is allowed"},
      {"no_output", [] { return graph({layer(0, 0)}, {}); }, 1, {}, "Missing canvas output"},
      {"missing_output_before_edges", [] { return graph({layer(0, 0)}, {{7, 8, 0}}); }, 1, {}, "Missing canvas output"},

      // Edges, in list order.
      {"edge_source_missing", [] { return graph({layer(0, 0), output(1)}, {{0, 1, 0}, {5, 1, 0}}); }, 1, {},
       "Edge source does not exist"},
      {"edge_source_checked_before_destination", [] { return graph({layer(0, 0), output(1)}, {{5, 6, 0}}); }, 1, {},
       "Edge source does not exist"},
      {"edge_destination_missing", [] { return graph({layer(0, 0), output(1)}, {{0, 6, 0}}); }, 1, {},
       "Edge destination does not exist"},
      {"edge_from_output", [] { return graph({layer(0, 0), output(1), blend(2)}, {{0, 1, 0}, {1, 2, 0}}); }, 1, {},
       "Invalid edge port or multiple outputs connected to one input"},
      {"edge_into_layer", [] { return graph({layer(0, 0), layer(2, 0), output(1)}, {{0, 2, 0}}); }, 1, {},
       "Invalid edge port or multiple outputs connected to one input"},
      {"edge_into_transparent",
       [] { return graph({layer(0, 0), node(2, NodeKind::Transparent{}), output(1)}, {{0, 2, 0}}); }, 1, {},
       "Invalid edge port or multiple outputs connected to one input"},
      {"edge_port_beyond_inputs", [] { return graph({layer(0, 0), blend(2), output(1)}, {{0, 2, 2}}); }, 1, {},
       "Invalid edge port or multiple outputs connected to one input"},
      {"two_edges_into_one_port", [] { return graph({layer(0, 0), layer(2, 0), output(1)}, {{0, 1, 0}, {2, 1, 0}}); },
       1, {}, "Invalid edge port or multiple outputs connected to one input"},
      {"layer_into_mask_port",
       [] { return graph({layer(0, 0), node(1, NodeKind::ApplyMask{1.0f}), output(2)}, {{0, 1, 0}, {0, 1, 1}}); }, 1,
       {1}, "Image and mask coverage ports are not interchangeable"},
      {"mask_into_image_port",
       [] { return graph({node(0, NodeKind::MaskSource{1}), blend(1), output(2)}, {{0, 1, 0}}); }, 1, {1},
       "Image and mask coverage ports are not interchangeable"},
      {"mask_into_output",
       [] { return graph({node(0, NodeKind::MaskSource{1}), output(2)}, {{0, 2, 0}}); }, 1, {1},
       "Image and mask coverage ports are not interchangeable"},

      // Ordering walk.
      {"output_alone", [] { return graph({output(0)}, {}); }, 1, {}, "Input of Canvas Output is not connected"},
      {"blend_source_unconnected",
       [] { return graph({layer(0, 0), blend(1, BlendMode::linear_burn), output(2)}, {{0, 1, 0}, {1, 2, 0}}); }, 1,
       {}, "Input of Blend \u00b7 Linear Burn is not connected"},
      {"apply_mask_coverage_unconnected",
       [] {
         // Port 0 has its image, but the mask port 1 is empty. Layer index 2 and the mask id list
         // are valid for this row, so the checks before the walk pass.
         return graph({layer(0, 2), node(1, NodeKind::ApplyMask{1.0f}), output(2)}, {{0, 1, 0}, {1, 2, 0}});
       },
       3, {4}, "Input of Apply Mask is not connected"},
      {"masked_mix_mask_unconnected",
       [] {
         // One layer may feed several ports, as it does with ports 0 and 1 here. Mask port 2 stays
         // empty and is what gets reported, under the title of the node that lacks the input.
         return graph({layer(0, 0), node(1, NodeKind::MaskedMix{1.0f}), output(2)}, {{0, 1, 0}, {0, 1, 1}, {1, 2, 0}});
       },
       1, {4}, "Input of Masked Backdrop Mix is not connected"},
      {"reachable_cycle",
       [] {
         // Nodes 0 and 1 feed each other and the output reads node 0, so following inputs back
         // from the output goes 0, 1 and then 0 again.
         return graph({filter(0, FilterKind::invert, 1.0f), filter(1, FilterKind::invert, 1.0f), output(2)},
                      {{1, 0, 0}, {0, 1, 0}, {0, 2, 0}});
       },
       1, {}, "The graph contains a cycle"},
      {"self_loop", [] { return graph({filter(0, FilterKind::invert, 1.0f), output(2)}, {{0, 0, 0}, {0, 2, 0}}); }, 1,
       {}, "The graph contains a cycle"},
      {"cycle_met_before_unconnected_port",
       [] {
         // Port 0 of the blend leads into a cycle, port 1 is empty.
         return graph({filter(0, FilterKind::invert, 1.0f), blend(1), output(2)}, {{1, 0, 0}, {0, 1, 0}, {1, 2, 0}});
       },
       1, {}, "The graph contains a cycle"},
      {"unconnected_port_met_before_cycle",
       [] {
         // Port 0 of the blend is empty, port 1 leads into a cycle.
         return graph({filter(0, FilterKind::invert, 1.0f), blend(1), output(2)}, {{1, 0, 0}, {0, 1, 1}, {1, 2, 0}});
       },
       1, {}, "Input of Blend \u00b7 Normal is not connected"},
      {"unreached_cycle",
       [] {
         Graph g = single_layer_graph();
         g.nodes.push_back(filter(5, FilterKind::contrast, 0.5f));
         g.nodes.push_back(filter(6, FilterKind::contrast, 0.5f));
         // Nodes 5 and 6 feed each other and nothing leads from them to the output. The graph is
         // still refused, so the cycle search has to cover nodes that the walk from the output
         // never meets.
         g.edges.push_back({5, 6, 0});
         g.edges.push_back({6, 5, 0});
         return g;
       },
       1, {}, "The graph contains a cycle"},
      {"unreached_unconnected_nodes",
       [] {
         Graph g = single_layer_graph();
         g.nodes.push_back(blend(5));
         g.nodes.push_back(node(6, NodeKind::MaskedMix{0.5f}));
         // Feeds port 1 and leaves port 0 of the blend empty. A missing input is an error only in
         // nodes the output depends on, unlike a cycle, which is refused anywhere.
         g.edges.push_back({0, 5, 1});
         return g;
       },
       1, {3}, ""},

      // Linked check comes last.
      {"linked_flag_on_free_graph",
       [] { Graph g = single_layer_graph(); g.linked = true; g.nodes.push_back(node(2, NodeKind::Transparent{})); return g; },
       1, {}, "Linked graph must contain every layer exactly once in stack order, with per-layer filters and "
              "unit-opacity blends"},
      {"linked_flag_on_stack_graph", [] { Graph g = single_layer_graph(); g.linked = true; return g; }, 1, {}, ""},
      {"cycle_before_linked_check",
       [] {
         Graph g = single_layer_graph();
         g.linked = true;
         g.nodes.push_back(filter(5, FilterKind::invert, 1.0f));
         // A self-loop on a filter the output doesn't reach. The extra filter also sits in a graph
         // flagged as linked, yet the cycle is the message, since the linked rule is checked last.
         g.edges.push_back({5, 5, 0});
         return g;
       },
       1, {}, "The graph contains a cycle"},
  };
  return table;
}

class GraphValidation : public ::testing::TestWithParam<Case> {};
// Failures show the row's name; without this GoogleTest would dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Compares the whole message, so a graph refused for another reason than the intended one fails
// the test.
TEST_P(GraphValidation, GivesTheFirstApplicableMessage) {
  const Case& c = GetParam();
  const Graph g = c.make();
  auto result = validate_compositing_graph(g, c.layer_count, c.mask_ids);
  // An empty message stands for acceptance. The error streamed in this branch is read only if the
  // expectation fails, when there is an error to read.
  if (c.message.empty()) {
    EXPECT_TRUE(result.ok()) << result.error();
  } else {
    // Fatal, so that error() isn't read from a result that succeeded.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GraphValidation, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& case_info) { return std::string(case_info.param.name); });

// An empty graph that is neither enabled nor linked needs no output node, and it yields an empty
// step list rather than an error.
TEST(GraphValidationSteps, EmptyDisabledGraphCompilesToNothing) {
  auto steps = validate_compositing_graph(graph({}, {}, false, false), 1, {});
  ASSERT_TRUE(steps.ok());
  EXPECT_TRUE(steps->empty());
}

TEST(GraphValidationSteps, UnreachedNodesAreNotCompiled) {
  Graph g = single_layer_graph();
  // Inserting at the front shifts the list positions of the layer and the output. Both ports of
  // the blend are empty, which is allowed because the output doesn't depend on it.
  g.nodes.insert(g.nodes.begin(), blend(5));
  auto steps = validate_compositing_graph(g, 1, {});
  ASSERT_TRUE(steps.ok()) << steps.error();
  // Fields are op, first, second, third and value. The output reads step 0, the layer's place
  // among the compiled steps; its position in the node list is 1 after the insertion.
  EXPECT_EQ(*steps, (std::vector<GraphStep>{{0, 0, 0, 0, 1.0f}, {3, 0, 0, 0, 1.0f}}));
}

TEST(GraphValidationSteps, SharedInputCompilesOnce) {
  // Layer 0 feeds both ports of a screen blend.
  const Graph g = graph({output(9), blend(4, BlendMode::screen, 0.5f), layer(2, 0)}, {{4, 9, 0}, {2, 4, 1}, {2, 4, 0}});
  auto steps = validate_compositing_graph(g, 1, {});
  ASSERT_TRUE(steps.ok()) << steps.error();
  // The layer is step 0 although it is listed last. The blend names step 0 for both inputs,
  // carries mode id 2 for screen and opacity 0.5, and the output reads step 1. Compiling the layer
  // once per port would give four steps.
  EXPECT_EQ(*steps, (std::vector<GraphStep>{{0, 0, 0, 0, 1.0f}, {2, 0, 0, 2, 0.5f}, {3, 1, 0, 0, 1.0f}}));
}

TEST(GraphValidationSteps, TableBaseCountsUnreachedNodesBefore) {
  // A (channel levels, unreached) stands before B (neutral levels, compiled).
  Levels channel_levels;
  // A single gamma change makes the channels non-neutral, so this node takes three tables.
  channel_levels.channels.red.gamma = 1.5;
  Graph g = graph({node(1, NodeKind::Levels{channel_levels}), layer(2, 0), node(3, NodeKind::Levels{Levels{}}), output(4)},
                  {{2, 3, 0}, {3, 4, 0}});
  auto steps = validate_compositing_graph(g, 1, {});
  ASSERT_TRUE(steps.ok()) << steps.error();
  ASSERT_EQ(steps->size(), 3u);
  // Op 9 is levels, reading the layer at step 0. Its table base is 3 because the unreached node
  // before it in the list still takes three tables; counting only compiled nodes would give 0 and
  // point at the wrong table.
  EXPECT_EQ((*steps)[1], (GraphStep{9, 0, 0, 3, 1.0f}));
}

// The parameter checks can be called without a graph and accept the default values of each type.
TEST(GraphValidationSteps, ParameterChecksStandAlone) {
  EXPECT_TRUE(validate_levels(Levels{}).ok());
  EXPECT_TRUE(validate_curves(default_curves()).ok());
  EXPECT_TRUE(validate_hsl(Hsl{}).ok());
  // 300 lies above the maximum of both effects, 255 for threshold and 256 for posterize, while 200
  // is within range for posterize.
  EXPECT_EQ(validate_quantization(300, QuantizationEffect::threshold).error(),
            "Invalid Threshold/Posterize parameter range");
  EXPECT_FALSE(validate_quantization(300, QuantizationEffect::posterize).ok());
  EXPECT_TRUE(validate_quantization(200, QuantizationEffect::posterize).ok());
}

// The count covers the nodes before the given list index and leaves out the node at that index, so
// it serves directly as that node's table base.
TEST(GraphValidationSteps, ColorTablesBefore) {
  Levels channel_levels;
  // Input black 1 in one channel is enough to leave neutral, so the last levels node takes three
  // tables.
  channel_levels.channels.red.input_black = 1;
  const std::vector<Node> nodes{node(0, NodeKind::Curves{default_curves()}), node(1, NodeKind::Levels{Levels{}}),
                                node(2, NodeKind::Hsl{}), node(3, NodeKind::Levels{channel_levels}), output(4)};
  // Running totals: nothing before the curves, 3 after them, 4 after the neutral levels, still 4
  // after the HSL node, which takes no table, and 7 after the channel levels.
  const std::vector<std::uint32_t> expected{0, 3, 4, 4, 7};
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(count_color_tables_before(nodes, i), expected[i]) << i;
}

}  // namespace
}  // namespace tavelu::engine
