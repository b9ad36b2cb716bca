#pragma once
// Turns a declared node type into the checked descriptor that workflow graphs,
// the compositing graph and adjustment layers use: its effective parameters
// schema, output schema, defaults, ports, how its parameters reach the bound
// operation, and whether running it leaves the document unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"
#include "plugins/registry/node_type_definition.h"

namespace tavelu::plugins {

struct NodePort {
  std::string id;
  std::string title;
  std::string data_type;
  json::Value schema;
  bool required = false;

  bool operator==(const NodePort&) const = default;
};

struct NodeTypeDescriptor {
  // "object", or "value" when an action's non-object schema was wrapped as
  // the single parameter `value`.
  std::string argument_mode;
  std::string id;
  // The declaring plugin.
  std::string owner;
  std::string title;
  std::string category;
  // "workflow" for action and state nodes, "image" for image nodes.
  std::string domain;
  std::vector<NodePort> inputs;
  std::vector<NodePort> outputs;
  Binding binding;
  json::Value parameters_schema;
  json::Value output_schema;
  json::Value defaults;
  bool read_only = false;
};

// What describing a node type reads of the registry built so far.
struct NodeTypeLookup {
  virtual ~NodeTypeLookup() = default;
  virtual const ActionDefinition* find_action(std::string_view action_id) const = 0;
  // The output schema of a state a plugin registered, or nothing.
  virtual std::optional<json::Value> find_state_output_schema(std::string_view state_id) const = 0;
};

// The descriptor, or the first refusal as a message the caller wraps.
Result<NodeTypeDescriptor, std::string> describe_node_type(const NodeTypeDefinition& definition,
                                                           const NodeTypeLookup& registry, std::string_view owner);

// The schema of every image port and the output schema of every image node.
json::Value image_port_schema();

}  // namespace tavelu::plugins
