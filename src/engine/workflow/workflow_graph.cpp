#include "engine/workflow/workflow_graph.h"

#include <exception>

namespace tavelu::engine {

std::vector<WorkflowNode> clone_workflow_nodes(const std::vector<WorkflowNode>& nodes) {
  return nodes;
}

void write_workflow_graph_text(const WorkflowGraph& graph, std::string& out) {
  out += "{\"version\":";
  out += std::to_string(graph.version);
  out += ",\"nodes\":[";
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    const WorkflowNode& node = graph.nodes[i];
    if (i > 0) out += ',';
    out += "{\"id\":";
    out += std::to_string(node.id);
    out += ",\"type\":";
    json::append_string(out, node.type);
    // Positions are written widened to 64-bit floats.
    out += ",\"position\":[";
    json::append_f64(out, static_cast<double>(node.position[0]));
    out += ',';
    json::append_f64(out, static_cast<double>(node.position[1]));
    out += "],\"parameters\":";
    json::write(node.parameters, out);
    out += '}';
  }
  out += "],\"edges\":[";
  for (size_t i = 0; i < graph.edges.size(); ++i) {
    const WorkflowEdge& edge = graph.edges[i];
    if (i > 0) out += ',';
    out += "{\"from\":";
    out += std::to_string(edge.from);
    out += ",\"output\":";
    json::append_string(out, edge.output);
    out += ",\"to\":";
    out += std::to_string(edge.to);
    out += ",\"input\":";
    json::append_string(out, edge.input);
    out += '}';
  }
  out += "]}";
}

uint64_t measure_workflow_graph_size(const WorkflowGraph& graph) {
  try {
    std::string text;
    text.reserve(128);
    write_workflow_graph_text(graph, text);
    return text.size();
  } catch (const std::exception&) {
    return kWorkflowGraphUnwritableSize;
  }
}

}  // namespace tavelu::engine
