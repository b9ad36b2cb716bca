#pragma once
// A tool as a plugin declares it: a painting mode or brush preset of the
// toolbox.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::plugins {

// The kinds of tool the painting session knows. The code is the index into
// the names.
enum class ToolKind : std::uint8_t { brush = 0, eraser = 1, picker = 2, hand = 3, zoom = 4 };

inline constexpr std::array<std::string_view, 5> tool_kind_names = {"brush", "eraser", "picker", "hand", "zoom"};

constexpr std::string_view tool_kind_name(ToolKind kind) { return tool_kind_names[static_cast<std::uint8_t>(kind)]; }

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
