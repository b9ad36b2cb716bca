/*
 * Implements the deep-copying parameter holder and measures a graph by writing out its JSON text.
 * A null pointer stands for the empty object: const reads share one static value, while mutable
 * access allocates a private one. The special members are defined here because the header only
 * declares the JSON type, which unique_ptr must see complete to destroy.
 */
#include "engine/workflow/workflow_graph.h"

#include "common/json/json.h"
#include "engine/forms/workflow_graph.h"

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
  // The copy is made before the old value is released, so a failed allocation leaves this object
  // unchanged.
  if (this != &other) value_ = other.value_ ? std::make_unique<json::Value>(*other.value_) : nullptr;
  return *this;
}
WorkflowParameters& WorkflowParameters::operator=(WorkflowParameters&& other) noexcept = default;
WorkflowParameters::~WorkflowParameters() = default;

const json::Value& WorkflowParameters::value() const { return value_ ? *value_ : empty_object(); }

json::Value& WorkflowParameters::value() {
  // Built as an object explicitly, because a default JSON value is null.
  if (!value_) value_ = std::make_unique<json::Value>(json::Value::object());
  return *value_;
}

bool WorkflowParameters::operator==(const WorkflowParameters& other) const {
  // Comparing through value() makes a null pointer equal to an allocated empty object.
  return value() == other.value();
}

std::vector<WorkflowNode> clone_workflow_nodes(const std::vector<WorkflowNode>& nodes) { return nodes; }

uint64_t measure_workflow_graph_size(const WorkflowGraph& graph) {
  std::string text;
  text.reserve(128);
  // The failure size is one byte above kMaxWorkflowGraphBytes, so validate_workflow_graph refuses
  // a graph that cannot be written.
  if (!write_text(graph, text).ok()) return kWorkflowGraphUnwritableSize;
  return text.size();
}

}  // namespace tavelu::engine
