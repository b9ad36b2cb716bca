#pragma once
// A tool as a plugin declares it: a painting mode or brush preset of the
// toolbox.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "engine/view/view.h"

namespace tavelu::plugins {

// A tool declares one of the kinds the painting session knows.
using engine::ToolKind;
using engine::tool_kind_name;
using engine::tool_kind_names;

struct ToolDefinition {
  std::string id;
  std::string title;
  ToolKind kind = ToolKind::brush;
  // A brush preset, whose brush settings are its parameters.
  bool preset = false;
  std::optional<std::string> icon;
  // The tool's number in its plugin library's tools table.
  std::optional<std::uint32_t> native;
  // Laid over the default brush when the tool is chosen; null when absent.
  json::Value parameters;

  bool operator==(const ToolDefinition&) const = default;
};

}  // namespace tavelu::plugins
