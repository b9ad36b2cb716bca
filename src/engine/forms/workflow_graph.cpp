/*
 * Maps a workflow graph to and from JSON through three field tables, the graph's lists nesting the
 * forms of nodes and edges. Node parameters pass through a codec of their own, which leaves their
 * content unexamined. The tables deal with shape and type; whether an edge's ids name existing
 * nodes is not looked at here.
 */
#include "engine/forms/workflow_graph.h"

#include "engine/forms/detail/definitions.h"
#include "engine/forms/detail/position.h"

namespace tavelu::json {
using engine::WorkflowEdge;
using engine::WorkflowGraph;
using engine::WorkflowNode;
using engine::WorkflowParameters;

// A node's parameters: any JSON value, kept as it stands.
struct ParametersCodec {
  template <typename E>
  bool write(E& emitter, const WorkflowParameters& parameters) const { return emitter.value(parameters.value()); }
  // Reads straight from text, while the overload below reads from a parsed node. A change to what
  // is accepted has to be made in both, or the same graph would read differently by the two
  // routes.
  bool read(TextReader& reader, WorkflowParameters& out) const { return reader.read_value(out.value()); }
  template <typename Node>
  bool read(const Node& node, WorkflowParameters& out, Error& error) const {
    return codec::raw.read(node, out.value(), error);
  }
};

template <>
struct Form<WorkflowNode> {
  static constexpr std::string_view name = "Node";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The position codec is shared with the patch that moves a node, so both take the same shape.
  static constexpr auto fields =
      std::tuple{field("id", &WorkflowNode::id, codec::u32), field("type", &WorkflowNode::type, codec::string),
                 field("position", &WorkflowNode::position, engine::forms_detail::position_codec),
                 // Absent: an empty object; null stays null.
                 field("parameters", &WorkflowNode::parameters, ParametersCodec{}, FieldRule::defaulted)};
};

template <>
struct Form<WorkflowEdge> {
  static constexpr std::string_view name = "Edge";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Nodes are named by id and ports by name, for example
  // {"from":1,"output":"image","to":2,"input":"source"}.
  static constexpr auto fields =
      std::tuple{field("from", &WorkflowEdge::from, codec::u32), field("output", &WorkflowEdge::output, codec::string),
                 field("to", &WorkflowEdge::to, codec::u32), field("input", &WorkflowEdge::input, codec::string)};
};

// Follows the node and edge forms because its lists nest both of them.
template <>
struct Form<WorkflowGraph> {
  static constexpr std::string_view name = "Graph";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("version", &WorkflowGraph::version, codec::u32),
                 field("nodes", &WorkflowGraph::nodes, codec::list(codec::nested<WorkflowNode>)),
                 field("edges", &WorkflowGraph::edges, codec::list(codec::nested<WorkflowEdge>))};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(WorkflowGraph, json::codec::nested<WorkflowGraph>)
TAVELU_FORM_DEFINITIONS(WorkflowNode, json::codec::nested<WorkflowNode>)
TAVELU_FORM_DEFINITIONS(WorkflowEdge, json::codec::nested<WorkflowEdge>)

}  // namespace tavelu::engine
