#pragma once
// The editing rules of the working graph: connections in the linked stack
// and in free compositing, node insertion from a node type, Insert Filter
// and the bridging delete of a linked chain.

#include <map>
#include <optional>
#include <string_view>

#include "common/text_key.h"

#include "desktop/panels/nodes/nodes_tab_state.h"
#include "plugins/nodes/node_type_descriptor.h"

namespace tavelu::desktop::nodes {

inline constexpr std::string_view linked_rewire_message =
    tr_key("Stack connections follow layer order; switch to Free Compositing to rewire");
inline constexpr std::string_view cycle_message = tr_key("Cannot Connect: This Would Create a Cycle");

// Graph units between a node and the filter inserted behind it.
inline constexpr float insert_filter_step = 260.0f;

std::uint32_t compositing_node_input_count(const engine::NodeKind& kind);
std::uint32_t compositing_node_output_count(const engine::NodeKind& kind);
// filter, levels, curves, hsl and quantization.
bool is_filter_type_kind(const engine::NodeKind& kind);

// A wire dropped on an input: refused in the linked stack and for a cycle
// (the refusal in `context.message`), else it replaces the input's wire.
void connect_stack_pins(NodesViewerContext& context, ui::node_graph::OutPin from, ui::node_graph::InPin to,
                        WorkingGraph& graph);

// The node gets the smallest free graph id; nothing at 64 nodes.
std::optional<ui::node_graph::NodeIndex> insert_widget_node(WorkingGraph& graph, ImVec2 at, engine::Node node);

// The operation of an image node type; nothing for other types.
const std::string* image_operation(const plugins::NodeTypeDescriptor& type);
// The type's defaults with "kind" set to its operation, read as a kind.
std::optional<engine::NodeKind> node_kind_of_type(const plugins::NodeTypeDescriptor& type);

// Offered by Add Node: every type with an image binding, whatever its
// category; a mix needs backdrop mixing.
bool add_node_offered(const plugins::NodeTypeDescriptor& type);
bool add_node_enabled(const plugins::NodeTypeDescriptor& type, bool backdrop_mixing);
// Offered by Insert Filter: hsl, quantization, filter, levels and curves.
bool insert_filter_offered(const plugins::NodeTypeDescriptor& type);

// A node of the type at `at`, labelled with the type's id.
std::optional<ui::node_graph::NodeIndex> add_node_of_type(WorkingGraph& graph, ImVec2 at,
                                                          const plugins::NodeTypeDescriptor& type);
// A filter of the type behind `node`: it takes over every wire of the node's
// output 0 and is fed by it.
std::optional<ui::node_graph::NodeIndex> insert_filter_after(WorkingGraph& graph, ui::node_graph::NodeIndex node,
                                                             const plugins::NodeTypeDescriptor& type);

// Removes the node; whatever fed its input 0 then feeds every input it fed.
void delete_node_bridging(WorkingGraph& graph, ui::node_graph::NodeIndex node);

// Graph units kept free between the columns and rows of an arranged stack.
inline constexpr float arranged_stack_gap = 24.0f;

// Spreads the columns and the rows of an arranged linked stack where the
// nodes drawn in them (`sizes`, by graph id, in graph units) are larger
// than the steps between them; where they fit, nothing moves.
void spread_arranged_stack(engine::Graph& graph, const std::map<std::uint32_t, ImVec2>& sizes);

// Arrange Stack: the working graph arranged as a linked stack of
// `layer_count` layers and spread around the sizes its nodes were last
// drawn at; false, with nothing moved, when it is no linked stack.
bool arrange_working_stack(NodesTabState& state, std::uint64_t layer_count,
                           const std::map<std::uint32_t, ImVec2>& sizes);

}  // namespace tavelu::desktop::nodes
