/*
 * Builds ports and node types by hand and files them in a catalogue. A test describes its own
 * ports with port(), node_type() sets the execution pair around them, and add() stores the
 * finished descriptor under its id. The position of a port in these lists matters, because wires
 * address ports by index.
 */
#pragma once
// Small node-type catalogues for the workflow editor's tests: descriptors
// built by hand with the execution ports every descriptor has.

#include <string>
#include <vector>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "desktop/panels/workflow/workflow_editor_state.h"

namespace tavelu::desktop::testing {

// The name becomes both id and title; a test that needs the two to differ sets the title
// afterwards.
inline WorkflowPortEntry port(std::string name, std::string type, json::Value schema = json::Value::object(),
                              bool required = false) {
  return WorkflowPortEntry{.id = name, .title = name, .data_type = std::move(type), .schema = std::move(schema),
                           .required = required};
}

inline WorkflowPortEntry exec_input() {
  return WorkflowPortEntry{.id = "$exec", .title = "Execution Order", .data_type = "execution",
                           .schema = json::Value::object(), .required = false};
}
inline WorkflowPortEntry exec_output() {
  return WorkflowPortEntry{.id = "$exec", .title = "Execution Complete", .data_type = "execution",
                           .schema = json::Value::object(), .required = false};
}

// A workflow node type with the execution ports around the given ones.
inline plugins::NodeTypeDescriptor node_type(std::string id, std::vector<WorkflowPortEntry> inputs,
                                             std::vector<WorkflowPortEntry> outputs, std::string title = {},
                                             std::string owner = "tests") {
  plugins::NodeTypeDescriptor descriptor;
  // Copied, not moved, since the title below may fall back to it.
  descriptor.id = id;
  descriptor.owner = std::move(owner);
  descriptor.title = title.empty() ? id : std::move(title);
  descriptor.domain = "workflow";
  // The order is fixed: the caller's inputs start at index 1, after "$exec", and its outputs at
  // index 2, after "$exec" and "result".
  descriptor.inputs.push_back(exec_input());
  for (auto& entry : inputs) descriptor.inputs.push_back(std::move(entry));
  descriptor.outputs.push_back(exec_output());
  descriptor.outputs.push_back(port("result", "any"));
  for (auto& entry : outputs) descriptor.outputs.push_back(std::move(entry));
  descriptor.parameters_schema = json::Value{{"type", "object"}, {"properties", json::Value::object()}};
  descriptor.defaults = json::Value::object();
  return descriptor;
}

inline void add(application::NodeDescriptorMap& catalogue, plugins::NodeTypeDescriptor descriptor) {
  // The key is a copy, so the stored descriptor keeps its own id. A second descriptor with the
  // same id replaces the first.
  std::string id = descriptor.id;
  catalogue.insert_or_assign(std::move(id), std::move(descriptor));
}

}  // namespace tavelu::desktop::testing
