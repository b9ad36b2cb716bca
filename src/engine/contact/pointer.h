#pragma once
// One pen sample as the painting session takes it and the replay journal
// keeps it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/view/view.h"

namespace tavelu::engine {

enum class PointerPhase : std::uint8_t { down = 0, move = 1, up = 2, cancel = 3 };

inline constexpr std::array<std::string_view, 4> pointer_phase_names = {"down", "move", "up", "cancel"};

struct Pointer {
  PointerPhase phase = PointerPhase::down;
  float x = 0.0f;
  float y = 0.0f;
  float pressure = 1.0f;
  // The caller's time stamp in milliseconds.
  std::uint32_t time = 0;
  bool pen = false;
  bool eraser = false;
  // The tool of this contact instead of the selected one.
  std::optional<ToolKind> tool_override;
  // Position in view (screen) coordinates.
  std::optional<float> view_x;
  std::optional<float> view_y;

  bool operator==(const Pointer&) const = default;
};

}  // namespace tavelu::engine
