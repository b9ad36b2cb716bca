#include "engine/workflow/workflow_graph.h"

#include <exception>

#include "common/json/json.h"
#include "common/json/text_writer.h"

namespace tavelu::engine {
namespace {

const json::Value& empty_object() {
  static const json::Value empty = json::Value::object();
  return empty;
}

}  // namespace

WorkflowParameters::WorkflowParameters() = default;
WorkflowParameters::WorkflowParameters(const json::Value& value)
    : value_(std::make_unique<json::Value>(value)) {}
WorkflowParameters::WorkflowParameters(json::Value&& value)
    : value_(std::make_unique<json::Value>(std::move(value))) {}
WorkflowParameters::WorkflowParameters(const WorkflowParameters& other)
    : value_(other.value_ ? std::make_unique<json::Value>(*other.value_) : nullptr) {}
WorkflowParameters::WorkflowParameters(WorkflowParameters&& other) noexcept = default;
WorkflowParameters& WorkflowParameters::operator=(const WorkflowParameters& other) {
  if (this != &other) value_ = other.value_ ? std::make_unique<json::Value>(*other.value_) : nullptr;
  return *this;
}
WorkflowParameters& WorkflowParameters::operator=(WorkflowParameters&& other) noexcept = default;
WorkflowParameters::~WorkflowParameters() = default;

const json::Value& WorkflowParameters::value() const { return value_ ? *value_ : empty_object(); }

json::Value& WorkflowParameters::value() {
  if (!value_) value_ = std::make_unique<json::Value>(json::Value::object());
  return *value_;
}

bool WorkflowParameters::operator==(const WorkflowParameters& other) const {
  return value() == other.value();
}

std::vector<WorkflowNode> clone_workflow_nodes(const std::vector<WorkflowNode>& nodes) { return nodes; }

void write_workflow_graph_text(const WorkflowGraph& graph, std::string& out) {
  json::ObjectWriter root(out);
  root.add_unsigned("version", graph.version);
  json::ArrayWriter nodes(root.key("nodes"));
  for (const WorkflowNode& node : graph.nodes) {
    json::ObjectWriter record(nodes.element());
    record.add_unsigned("id", node.id);
    record.add_string("type", node.type);
    json::ArrayWriter position(record.key("position"));
    position.add_f32(node.position[0]);
    position.add_f32(node.position[1]);
    position.close();
    record.add_value("parameters", node.parameters.value());
    record.close();
  }
  nodes.close();
  json::ArrayWriter edges(root.key("edges"));
  for (const WorkflowEdge& edge : graph.edges) {
    json::ObjectWriter record(edges.element());
    record.add_unsigned("from", edge.from);
    record.add_string("output", edge.output);
    record.add_unsigned("to", edge.to);
    record.add_string("input", edge.input);
    record.close();
  }
  edges.close();
  root.close();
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
