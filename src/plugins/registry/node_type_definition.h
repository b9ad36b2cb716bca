#pragma once
// A node type as a plugin declares it in its "nodes" list.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/json/json.h"

namespace tavelu::plugins {

// A workflow node running one registered action.
struct ActionBinding {
  std::string action;
  bool operator==(const ActionBinding&) const = default;
};
// A workflow node reading one state resource.
struct StateBinding {
  std::string resource;
  bool operator==(const StateBinding&) const = default;
};
// An image node running one compositor kernel with default parameters.
struct ImageBinding {
  std::string operation;
  json::Value defaults;
  bool operator==(const ImageBinding&) const = default;
};

// The alternatives in the order of their "kind" names.
using Binding = std::variant<ActionBinding, StateBinding, ImageBinding>;

inline constexpr std::array<std::string_view, 3> binding_kind_names = {"action", "state", "image"};

struct NodeTypeDefinition {
  std::string id;
  std::string title;
  std::string category;
  Binding binding;
  // The empty object when the manifest omits it.
  json::Value defaults = json::Value::object();
  std::optional<json::Value> parameters_schema;

  bool operator==(const NodeTypeDefinition&) const = default;
};

}  // namespace tavelu::plugins
