#pragma once
// The canvas view (zoom, pan, fit, mirroring) and the selected tool.

#include <array>
#include <cstdint>
#include <string_view>

namespace tavelu::engine {

struct View {
  float zoom = 1.0f;
  float pan_x = 0.0f;
  float pan_y = 0.0f;
  bool fit = true;
  bool mirror_x = false;
  bool mirror_y = false;

  bool operator==(const View&) const = default;
};

// The code is the index into the names.
enum class ToolKind : std::uint8_t { brush = 0, eraser = 1, picker = 2, hand = 3, zoom = 4 };

inline constexpr std::array<std::string_view, 5> tool_kind_names = {"brush", "eraser", "picker", "hand", "zoom"};

constexpr std::string_view tool_kind_name(ToolKind kind) { return tool_kind_names[static_cast<std::uint8_t>(kind)]; }

}  // namespace tavelu::engine
