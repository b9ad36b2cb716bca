#pragma once
// One action of the catalog as a plugin declares it: in its manifest, in its
// library's descriptor, or generated for one of its panels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/action.h"
#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// What an action may do to pixels. The code is the index into the names.
enum class PixelAccess : std::uint8_t { none = 0, pixels = 1, geometry = 2 };

inline constexpr std::array<std::string_view, 3> pixel_access_names = {"none", "pixels", "geometry"};

constexpr std::string_view pixel_access_name(PixelAccess access) {
  return pixel_access_names[static_cast<std::uint8_t>(access)];
}

// An action runs its built-in operation, its macro steps or its library's
// native handler; registration accepts exactly one of the three (an empty
// step list counting as none). The flags count only where their comments say.
struct ActionDefinition {
  std::string id;
  std::string title;
  std::optional<Operation> operation;
  // Name of the plugin library's handler for a native action.
  std::optional<std::string> native;
  std::vector<Action> steps;
  std::optional<json::Value> input_schema;
  // Believed for native actions only; an operation carries its own.
  bool read_only = false;
  // Believed for native actions only.
  bool document_atomic = false;
  // Sets a native action's run class.
  bool requires_idle = false;
  // Undeclared means geometry for an action that is not read-only.
  std::optional<PixelAccess> pixel_access;
  std::optional<json::Value> output_schema;

  bool operator==(const ActionDefinition&) const = default;
};

}  // namespace tavelu::plugins
