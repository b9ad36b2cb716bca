// Loads of the working graph and its read-back, the editing rules of the
// linked stack and of free compositing, and node titles.

#include <gtest/gtest.h>

#include <vector>

#include "desktop/panels/nodes/node_titles.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "desktop/panels/nodes/working_graph.h"
#include "engine/document/document.h"
#include "engine/graph/display_title.h"
#include "node_types_fixture.h"

namespace tavelu::desktop::nodes {
namespace {

using engine::Graph;
using engine::Node;
using engine::NodeKind;
using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

// Loads `graph` as document identity 7 at composition generation 3, the numbers the first test
// looks for in the state. `blend_modes` has one entry per layer and decides the default stack when
// the graph has no nodes. Null `types` means there are no node types to take labels from.
void load(NodesTabState& state, const Graph& graph, std::vector<std::uint32_t> blend_modes,
          const application::NodeDescriptorMap* types, bool rebuild = false) {
  load_working_graph(state, WorkingGraphSource{graph, blend_modes, 7, 3}, rebuild, types);
}

// An expected node, told apart by its kind with all its parameters. Graph ids are left out, so the
// tests do not fix how the default stack numbers its nodes.
struct Placed {
  NodeKind kind;
  float x, y;
};

TEST(WorkingGraphLoad, AGraphWithoutNodesLoadsTheLinkedDefaultStack) {
  NodesTabState state;
  // A leftover text, so that the empty status checked below shows that the load clears it.
  state.status = "old";
  // Three layers with the modes 0, 1 and 6, which come out as normal, multiply and add. The bottom
  // layer has nothing beneath it and gets no blend node, so there are three layers, two blends and
  // one output.
  load(state, Graph{}, {0, 1, 6}, nullptr);
  // Layer k's chain on y = 280 k: its layer node at x 0, its blend at
  // 260 (no filters); the output at 520 on the top row.
  const std::vector<Placed> expected = {
      {NodeKind::Layer{0}, 0, 0},
      {NodeKind::Layer{1}, 0, 280},
      {NodeKind::Blend{engine::BlendMode::multiply, 1.0f}, 260, 280},
      {NodeKind::Layer{2}, 0, 560},
      {NodeKind::Blend{engine::BlendMode::add, 1.0f}, 260, 560},
      {NodeKind::Output{}, 520, 560},
  };
  const Graph graph = working_graph_from_widget(state);
  EXPECT_TRUE(graph.linked);
  EXPECT_TRUE(graph.enabled);
  EXPECT_TRUE(state.linked);
  ASSERT_EQ(graph.nodes.size(), expected.size());
  // Looked up by kind because the order of the nodes is not the point here. The six kinds all
  // differ, so equal sizes and six hits mean that the graph holds exactly these nodes.
  for (const Placed& want : expected) {
    const auto found = std::find_if(graph.nodes.begin(), graph.nodes.end(),
                                    [&](const Node& node) { return node.kind == want.kind; });
    ASSERT_NE(found, graph.nodes.end());
    EXPECT_EQ(found->position.x, want.x);
    EXPECT_EQ(found->position.y, want.y);
  }
  // Two wires into each of the two blends and one into the output: 2 * 2 + 1 = 5.
  EXPECT_EQ(graph.edges.size(), 5u);
  EXPECT_TRUE(state.fit_requested);
  EXPECT_TRUE(state.status.empty());
  EXPECT_FALSE(state.last_structure_edit);
  EXPECT_EQ(state.document_identity, 7u);
  EXPECT_EQ(state.composition_generation, 3u);
  ASSERT_TRUE(state.applied_graph);
  // The graph kept as applied is the one the widget reads back as. If the two differed right after
  // a load, an untouched tab would look edited.
  EXPECT_EQ(*state.applied_graph, graph);
  EXPECT_EQ(*state.structure_graph, structure_of(graph));
}

// The ids 4, 2, 9 and 1 are neither sorted nor equal to the slots 0 to 3, so a load or read-back
// that took one for the other would show up here.
TEST(WorkingGraphLoad, LabelsComeFromTypesWhoseSchemaAcceptsTheNode) {
  const auto types = testing::node_types();
  Graph document;
  document.enabled = true;
  document.nodes = {
      Node{std::nullopt, 4, {10, 20}, NodeKind::Blend{engine::BlendMode::screen, 0.5f}},
      Node{std::nullopt, 2, {0, 0}, NodeKind::Layer{3}},
      // No "compositing.apply_mask" type: stays unlabelled.
      Node{std::nullopt, 9, {0, 0}, NodeKind::ApplyMask{1.0f}},
      // A label no type holds is kept.
      Node{"custom.kind", 1, {5, 5}, NodeKind::Output{}},
  };
  // An edge is {from, to, input} in graph ids: the blend 4 feeds the output 1, and the layer 2
  // feeds the blend's second input.
  document.edges = {{4, 1, 0}, {2, 4, 1}};
  NodesTabState state;
  load(state, document, {0}, &types);
  const Graph graph = working_graph_from_widget(state);
  ASSERT_EQ(graph.nodes.size(), 4u);
  EXPECT_EQ(graph.nodes[0].node_type, "compositing.blend");
  EXPECT_EQ(graph.nodes[1].node_type, "compositing.layer");
  EXPECT_EQ(graph.nodes[2].node_type, std::nullopt);
  EXPECT_EQ(graph.nodes[3].node_type, "custom.kind");
  // This document has nodes, so it does not get the default stack, which loads as linked even from
  // an empty `Graph`.
  EXPECT_FALSE(state.linked);
  // Slot order is source order; edges come back by graph id.
  EXPECT_EQ(graph.nodes[0].id, 4u);
  EXPECT_EQ(graph.nodes[0].position, (engine::NodePosition{10, 20}));
  std::vector<engine::Edge> edges = graph.edges;
  // Sorted by source and target before the comparison, so the test does not depend on the order in
  // which the widget lists its wires.
  std::sort(edges.begin(), edges.end(), [](auto& a, auto& b) { return std::tie(a.from, a.to) < std::tie(b.from, b.to); });
  EXPECT_EQ(edges, (std::vector<engine::Edge>{{2, 4, 1}, {4, 1, 0}}));
}

TEST(WorkingGraphLoad, ANodeTheTypeSchemaRefusesLoadsWithoutALabel) {
  // The layer type takes indexes 0 to 15.
  const auto types = testing::node_types();
  Graph document;
  // 16 is the first index past the type's range and 15 the last inside it. Both nodes load, and
  // only the label tells them apart.
  document.nodes = {Node{std::nullopt, 0, {0, 0}, NodeKind::Layer{16}},
                    Node{std::nullopt, 1, {0, 0}, NodeKind::Layer{15}}};
  NodesTabState state;
  load(state, document, {0}, &types);
  const Graph graph = working_graph_from_widget(state);
  EXPECT_EQ(graph.nodes[0].node_type, std::nullopt);
  EXPECT_EQ(graph.nodes[1].node_type, "compositing.layer");
}

TEST(WorkingGraphLoad, MovingNodesIsNoStructuralEditButAParameterIs) {
  NodesTabState state;
  load(state, Graph{}, {0, 0}, nullptr);
  const Graph loaded_structure = *state.structure_graph;
  // Only the placement moves. `structure_of` leaves positions out, so dragging a node must not
  // count as a change of structure.
  state.widget.placement(state.widget.indexes()[0]).position = ImVec2(400, -30);
  EXPECT_EQ(structure_of(working_graph_from_widget(state)), loaded_structure);
  // Both layers were loaded with mode 0, so no node of the stack is a screen blend. Whatever slot
  // 2 held, the structure has to differ now.
  state.widget[state.widget.indexes()[2]].kind = NodeKind::Blend{engine::BlendMode::screen, 1.0f};
  EXPECT_NE(structure_of(working_graph_from_widget(state)), loaded_structure);
}

TEST(WorkingGraphLoad, TheBodysWriteBackOfALoadedNodeChangesNothing) {
  // The generated form fills the schema's defaults and reads the kind back
  // every frame; after a load that must give the loaded kind again.
  const auto types = testing::node_types();
  Graph document;
  // Brightness at 0.25 differs from the filter type's own defaults, invert at 1.0. If filling in
  // defaults replaced values that are already set, the comparison at the end would fail.
  document.nodes = {Node{"compositing.filter", 0, {0, 0}, NodeKind::Filter{engine::FilterKind::brightness, 0.25f}},
                    Node{"compositing.output", 1, {0, 0}, NodeKind::Output{}}};
  document.edges = {{0, 1, 0}};
  NodesTabState state;
  load(state, document, {0}, &types);
  for (const NodeIndex slot : state.widget.indexes()) {
    Node& node = state.widget[slot];
    // Both nodes were given labels that `types` holds, which the dereference and `at` need.
    node.kind = with_schema_defaults(node.kind, types.at(*node.node_type).parameters_schema);
  }
  EXPECT_EQ(structure_of(working_graph_from_widget(state)), *state.structure_graph);
}

// ---- Editing rules -------------------------------------------------------------

struct FreeGraph {
  WorkingGraph graph;
  NodeIndex a, b, c;
  // A chain in which layer `a` feeds filter `b` and `b` feeds the first input of blend `c`. The
  // blend's second input stays free, so a case can connect to an empty input or to a taken one.
  FreeGraph() {
    a = graph.insert(ImVec2(0, 0), Node{std::nullopt, 0, {}, NodeKind::Layer{0}});
    b = graph.insert(ImVec2(0, 0), Node{std::nullopt, 1, {}, NodeKind::Filter{}});
    c = graph.insert(ImVec2(0, 0), Node{std::nullopt, 2, {}, NodeKind::Blend{}});
    graph.wires().insert(Wire{{a, 0}, {b, 0}});
    graph.wires().insert(Wire{{b, 0}, {c, 0}});
  }
};

TEST(StackRules, ConnectionsByMode) {
  struct Case {
    const char* name;
    bool linked;
    // Positions in the list a, b, c that the loop builds for each case; 2 to 1 is a wire from the
    // blend back into the filter.
    int from, to;
    std::uint32_t input;
    std::string message;
    bool connected;
  };
  // In the free cases the wire's direction decides. From `c` into `b` would close a loop, as `b`
  // already feeds `c`, and a node into itself is the shortest loop. From `a` into `c` skips ahead
  // along the chain and is allowed. The linked case would be valid in free mode, so its refusal
  // comes from the mode alone.
  const Case cases[] = {
      {"linked refuses a valid wire", true, 0, 2, 1, std::string(linked_rewire_message), false},
      {"upstream input is a cycle", false, 2, 1, 0, std::string(cycle_message), false},
      {"own input is a cycle", false, 1, 1, 0, std::string(cycle_message), false},
      {"downstream is allowed", false, 0, 2, 1, "", true},
      {"replaces the input's wire", false, 0, 2, 0, "", true},
  };
  for (const Case& c : cases) {
    FreeGraph g;
    const NodeIndex nodes[] = {g.a, g.b, g.c};
    NodesViewerContext context;
    context.linked = c.linked;
    const OutPin from{nodes[c.from], 0};
    const InPin to{nodes[c.to], c.input};
    // Kept from before the attempt, because a refused connection must leave the input as it was:
    // empty for the blend's second input, still fed by `a` for the filter's.
    const auto before = g.graph.wires().sources_of(to);
    connect_stack_pins(context, from, to, g.graph);
    EXPECT_EQ(context.message, c.message) << c.name;
    if (c.connected) {
      // Exactly one source: an input holds a single wire. In the last case the one from `b` has to
      // give way to the one from `a`.
      EXPECT_EQ(g.graph.wires().sources_of(to), std::vector<OutPin>{from}) << c.name;
    } else {
      EXPECT_EQ(g.graph.wires().sources_of(to), before) << c.name;
    }
  }
}

TEST(StackRules, NewNodesTakeTheSmallestFreeIdUpToSixtyFourNodes) {
  WorkingGraph graph;
  for (std::uint32_t id : {0u, 1u, 3u}) graph.insert(ImVec2(0, 0), Node{std::nullopt, id, {}, NodeKind::Output{}});
  // The id 99 of the node passed in is not used. With 0, 1 and 3 taken the new node gets 2, and
  // the one after it gets 4.
  const auto slot = insert_widget_node(graph, ImVec2(30, 40), Node{std::nullopt, 99, {}, NodeKind::Transparent{}});
  ASSERT_TRUE(slot);
  EXPECT_EQ(graph[*slot].id, 2u);
  // The position is written to the node and to its placement in the widget, which are separate
  // values and should agree.
  EXPECT_EQ(graph[*slot].position, (engine::NodePosition{30, 40}));
  EXPECT_EQ(graph.placement(*slot).position.x, 30);
  EXPECT_TRUE(graph.placement(*slot).open);
  EXPECT_EQ(graph[*insert_widget_node(graph, ImVec2(0, 0), Node{})].id, 4u);

  const auto types = testing::node_types();
  while (graph.size() < max_widget_nodes) insert_widget_node(graph, ImVec2(0, 0), Node{});
  // Five nodes were there before the loop filled the graph to `max_widget_nodes`. From here on
  // each way of adding a node answers empty.
  EXPECT_FALSE(insert_widget_node(graph, ImVec2(0, 0), Node{}));
  EXPECT_FALSE(add_node_of_type(graph, ImVec2(0, 0), types.at("compositing.filter")));
  EXPECT_FALSE(insert_filter_after(graph, graph.indexes()[0], types.at("compositing.filter")));
  // A refused insertion leaves no node behind, also when it comes through `insert_filter_after`.
  EXPECT_EQ(graph.size(), max_widget_nodes);
}

TEST(StackRules, NodeTypesBecomeNodesWithTheirDefaults) {
  auto types = testing::node_types();
  // The registry refuses image defaults that do not read as their kind;
  // the menu must still add nothing for one.
  plugins::NodeTypeDescriptor broken = types.at("compositing.blend");
  // The copy needs an id of its own: `emplace` does not replace an entry, so under the old key the
  // broken type would never get into the map.
  broken.id = "compositing.broken";
  std::get<plugins::ImageBinding>(broken.binding).defaults["mode"] = "no such mode";
  types.emplace(broken.id, broken);
  using engine::QuantizationEffect;
  struct Case {
    const char* type;
    // Empty when the type yields no node kind. `add_node_of_type` must then add nothing.
    std::optional<NodeKind> kind;
    // Whether the menu lists the type, whether its entry can be chosen while mixing is
    // unavailable, and whether it can be inserted as a filter. These are separate questions: the
    // mix type is listed but disabled without mixing, and the broken type is listed although
    // choosing it adds nothing.
    bool offered, enabled_without_mixing, filter_menu;
  };
  // The kinds as the compositing manifest's defaults give them.
  const Case cases[] = {
      {"compositing.transparent", NodeKind::Transparent{}, true, true, false},
      {"compositing.layer", NodeKind::Layer{0}, true, true, false},
      {"compositing.filter", NodeKind::Filter{engine::FilterKind::invert, 1.0f}, true, true, true},
      {"compositing.blend", NodeKind::Blend{engine::BlendMode::normal, 1.0f}, true, true, false},
      {"compositing.mix", NodeKind::Mix{1.0f}, true, false, false},
      {"compositing.output", NodeKind::Output{}, true, true, false},
      {"compositing.levels", NodeKind::Levels{engine::Levels{}}, true, true, true},
      {"compositing.curves", NodeKind::Curves{engine::Curves{}}, true, true, true},
      {"compositing.hsl", NodeKind::Hsl{engine::Hsl{0, 0, 0}}, true, true, true},
      {"compositing.threshold", NodeKind::Quantization{engine::Quantization{QuantizationEffect::threshold, 128}},
       true, true, true},
      {"compositing.posterize", NodeKind::Quantization{engine::Quantization{QuantizationEffect::posterize, 4}},
       true, true, true},
      {"compositing.broken", std::nullopt, true, true, false},
      {"action.layer.set", std::nullopt, false, true, false},
      {"state.compositing.graph", std::nullopt, false, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(types.contains(c.type)) << c.type;
    const auto& type = types.at(c.type);
    EXPECT_EQ(node_kind_of_type(type), c.kind) << c.type;
    EXPECT_EQ(add_node_offered(type), c.offered) << c.type;
    // The second argument tells whether mixing is available. It matters for the mix type alone;
    // the action and state types pass here too, and it is `add_node_offered` that keeps them out
    // of the menu.
    EXPECT_EQ(add_node_enabled(type, false), c.enabled_without_mixing) << c.type;
    EXPECT_TRUE(add_node_enabled(type, true)) << c.type;
    EXPECT_EQ(insert_filter_offered(type), c.filter_menu) << c.type;
    WorkingGraph graph;
    // A fresh graph for each type, so the limit on nodes cannot be the reason for an empty answer.
    const auto slot = add_node_of_type(graph, ImVec2(80, 80), type);
    EXPECT_EQ(slot.has_value(), c.kind.has_value()) << c.type;
    if (slot) {
      EXPECT_EQ(graph[*slot].node_type, c.type);
    }
  }
}

TEST(StackRules, AddNodeOffersEveryImageTypeOfTheBuiltInPluginsInIdOrder) {
  // Whatever their category ("Image" or "Color" in the compositing
  // manifest); no action or state type.
  std::vector<std::string> offered;
  // Nothing is sorted here. The ids come in the order in which the map is walked, so the
  // comparison also checks that order.
  for (const auto& [id, type] : testing::node_types())
    if (add_node_offered(type)) offered.push_back(id);
  EXPECT_EQ(offered, (std::vector<std::string>{"compositing.blend", "compositing.curves", "compositing.filter",
                                               "compositing.hsl", "compositing.layer", "compositing.levels",
                                               "compositing.mix", "compositing.output", "compositing.posterize",
                                               "compositing.threshold", "compositing.transparent"}));
}

TEST(StackRules, InsertFilterAfterANodeFeedingTwoInputsFeedsBothFromTheFilter) {
  const auto types = testing::node_types();
  WorkingGraph graph;
  // The position is given twice, for the placement and for the node itself, so both agree from the
  // start.
  const NodeIndex layer = graph.insert(ImVec2(100, 280), Node{std::nullopt, 0, {100, 280}, NodeKind::Layer{0}});
  const NodeIndex blend = graph.insert(ImVec2(0, 0), Node{std::nullopt, 1, {}, NodeKind::Blend{}});
  const NodeIndex mix = graph.insert(ImVec2(0, 0), Node{std::nullopt, 2, {}, NodeKind::Mix{}});
  graph.wires().insert(Wire{{layer, 0}, {blend, 1}});
  graph.wires().insert(Wire{{layer, 0}, {mix, 0}});
  const auto filter = insert_filter_after(graph, layer, types.at("compositing.filter"));
  ASSERT_TRUE(filter);
  // The filter goes one column of 260 to the right of its source, 100 + 260 = 360, on the same
  // row.
  EXPECT_EQ(graph.placement(*filter).position.x, 360);
  EXPECT_EQ(graph.placement(*filter).position.y, 280);
  // Both old wires have left the layer, whose only target is now the filter. The filter feeds the
  // blend and the mix at the same input numbers as before, 1 and 0.
  EXPECT_EQ(graph.wires().targets_of(OutPin{layer, 0}), std::vector<InPin>{(InPin{*filter, 0})});
  EXPECT_EQ(graph.wires().targets_of(OutPin{*filter, 0}), (std::vector<InPin>{{blend, 1}, {mix, 0}}));
  EXPECT_EQ(graph[*filter].id, 3u);
}

TEST(StackRules, BridgingDeleteReconnectsTheChain) {
  struct Case {
    const char* name;
    bool with_input;
  };
  // With a source, the two wires out of the deleted node are taken over by the layer, so three
  // wires become two and each keeps its input number. Without one there is nothing to reconnect,
  // and both wires go with the node.
  for (const Case c : {Case{"fed filter", true}, Case{"unfed filter", false}}) {
    WorkingGraph graph;
    const NodeIndex layer = graph.insert(ImVec2(0, 0), Node{std::nullopt, 0, {}, NodeKind::Layer{0}});
    const NodeIndex curves = graph.insert(ImVec2(0, 0), Node{std::nullopt, 1, {}, NodeKind::Curves{}});
    const NodeIndex blend = graph.insert(ImVec2(0, 0), Node{std::nullopt, 2, {}, NodeKind::Blend{}});
    const NodeIndex output = graph.insert(ImVec2(0, 0), Node{std::nullopt, 3, {}, NodeKind::Output{}});
    if (c.with_input) graph.wires().insert(Wire{{layer, 0}, {curves, 0}});
    graph.wires().insert(Wire{{curves, 0}, {blend, 1}});
    graph.wires().insert(Wire{{curves, 0}, {output, 0}});
    delete_node_bridging(graph, curves);
    EXPECT_FALSE(graph.contains(curves)) << c.name;
    if (c.with_input) {
      EXPECT_EQ(graph.wires().targets_of(OutPin{layer, 0}), (std::vector<InPin>{{blend, 1}, {output, 0}})) << c.name;
      EXPECT_EQ(graph.wires().size(), 2u) << c.name;
    } else {
      EXPECT_TRUE(graph.wires().empty()) << c.name;
    }
  }
}

TEST(StackRules, PinCounts) {
  struct Case {
    NodeKind kind;
    std::uint32_t inputs, outputs;
  };
  // The sources, which are transparent, layer and mask source, take no input. The output node is
  // the only kind without an output pin, and the masked mix the only one with three inputs.
  const Case cases[] = {{NodeKind::Transparent{}, 0, 1}, {NodeKind::Layer{}, 0, 1},   {NodeKind::Filter{}, 1, 1},
                        {NodeKind::Levels{}, 1, 1},      {NodeKind::Curves{}, 1, 1},  {NodeKind::Hsl{}, 1, 1},
                        {NodeKind::Quantization{}, 1, 1}, {NodeKind::Blend{}, 2, 1},  {NodeKind::Mix{}, 2, 1},
                        {NodeKind::MaskSource{}, 0, 1},  {NodeKind::ApplyMask{}, 2, 1}, {NodeKind::MaskedMix{}, 3, 1},
                        {NodeKind::Output{}, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(compositing_node_input_count(c.kind), c.inputs) << engine::node_kind_display_title(c.kind);
    EXPECT_EQ(compositing_node_output_count(c.kind), c.outputs) << engine::node_kind_display_title(c.kind);
  }
}

// ---- Titles ---------------------------------------------------------------------

TEST(NodeTitles, HeadersAndPins) {
  engine::Document document = engine::create_blank_document(4, 4);
  // An empty name makes the title fall back to the layer's number.
  document.layers.records[0].name = "";
  NodesViewerContext with_document;
  // The context points at the document and holds no copy, so the renaming further down shows
  // without building a new context.
  with_document.document = &document;
  const auto types = testing::node_types();
  NodesViewerContext with_types;
  with_types.node_types = &types;
  struct Case {
    Node node;
    const NodesViewerContext* context;
    std::string title;
  };
  const NodesViewerContext bare;
  // A label found among the types decides the title, and an unknown one falls back to the node's
  // kind. A layer title counts from one: index 0 is "Layer 1" without a document and the padded
  // "Layer 01" for a record without a name. Index 5 comes out unpadded even with the document.
  const Case cases[] = {
      {Node{std::nullopt, 0, {}, NodeKind::Blend{engine::BlendMode::add, 1.0f}}, &bare, "Blend \u00b7 Linear Dodge"},
      {Node{std::nullopt, 0, {}, NodeKind::Blend{engine::BlendMode::normal, 1.0f}}, &bare, "Blend \u00b7 Normal"},
      {Node{std::nullopt, 0, {}, NodeKind::Layer{0}}, &bare, "Layer 1"},
      {Node{std::nullopt, 0, {}, NodeKind::Layer{0}}, &with_document, "Layer 01"},
      {Node{std::nullopt, 0, {}, NodeKind::Layer{5}}, &with_document, "Layer 6"},
      {Node{"compositing.layer", 0, {}, NodeKind::Layer{0}}, &with_types, "Layer Source"},
      {Node{"unknown", 0, {}, NodeKind::MaskSource{7}}, &with_types, "Mask #7"},
      {Node{std::nullopt, 0, {}, NodeKind::Output{}}, &bare, "Canvas Output"},
  };
  for (const Case& c : cases) EXPECT_EQ(node_header_title(c.node, *c.context), c.title) << c.title;
  document.layers.records[0].name = "Sky";
  // Once the record has a name, that name replaces the numbered title.
  EXPECT_EQ(node_header_title(Node{std::nullopt, 0, {}, NodeKind::Layer{0}}, with_document), "Sky");

  EXPECT_EQ(padded_layer_title(0), "Layer 01");
  EXPECT_EQ(padded_layer_title(11), "Layer 12");
  // Two digits are the least and not the limit: index 99 gives 100, uncut.
  EXPECT_EQ(padded_layer_title(99), "Layer 100");

  // The labels are C strings, so STREQ compares their text; a plain equality check would compare
  // pointers.
  EXPECT_STREQ(input_pin_label(NodeKind::Blend{}, 0), "Background");
  EXPECT_STREQ(input_pin_label(NodeKind::Blend{}, 1), "Foreground");
  EXPECT_STREQ(input_pin_label(NodeKind::Mix{}, 0), "Before");
  EXPECT_STREQ(input_pin_label(NodeKind::Mix{}, 1), "After");
  EXPECT_STREQ(input_pin_label(NodeKind::MaskedMix{}, 2), "Image");
  EXPECT_STREQ(output_pin_label(), "Image");
}

}  // namespace
}  // namespace tavelu::desktop::nodes
