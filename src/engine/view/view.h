#pragma once
// The canvas view (zoom, pan, fit, mirroring) and the selected tool.

#include <cstdint>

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

enum class ToolKind : std::uint8_t { brush, eraser, picker, hand, zoom };

}  // namespace tavelu::engine
