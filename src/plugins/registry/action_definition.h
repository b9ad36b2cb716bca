#pragma once
// One action of the catalog, as far as the schema and read-only rules read it.
// The plugin registry reads the rest of a definition (id, title, steps, the
// atomic, idle and pixel-access declarations) from manifests.

#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// Exactly one of a built-in operation, macro steps and a native handler is set;
// the registry enforces that when it reads a manifest.
struct ActionDefinition {
  std::optional<json::Value> input_schema;
  std::optional<json::Value> output_schema;
  std::optional<Operation> operation;
  // Name of the plugin library's handler for a native action.
  std::optional<std::string> native;
  // As declared; only native actions are believed.
  bool read_only = false;
};

}  // namespace tavelu::plugins
