#pragma once
// Dragging on the canvas to change the brush: right for a larger radius,
// up for a harder tip, with a dead zone of 0.2 × scale so a click changes
// nothing. The same arithmetic serves the live HUD and the final brush.set.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

inline constexpr float brush_adjust_dead_zone = 0.2f;

struct BrushAdjustValues {
  float radius = 1.0f;
  float hardness = 1.0f;
  bool operator==(const BrushAdjustValues&) const = default;
};

// The radius and hardness a drag from `anchor` to `position` gives; a
// position that is not finite gives the start values.
BrushAdjustValues brush_adjust_values(BrushAdjustValues start, ViewPoint anchor, ViewPoint position, float scale);

enum class BrushAdjustPhase : std::uint8_t { live, ended, none };

struct BrushAdjustState {
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  ViewPoint anchor;
  BrushAdjustValues start;
  BrushAdjustValues live;
  float scale = 1.0f;
  // The window the drag started in.
  std::uint64_t viewport = 0;
  // 255 for the pen.
  std::uint8_t button = 255;
  BrushAdjustPhase phase = BrushAdjustPhase::none;
};

// The HUD's texts: "16 px" or "12.5 px" for the diameter, "50%".
std::string brush_adjust_size_text(float radius);
std::string brush_adjust_hardness_text(float hardness);

// The brush.set arguments of a finished drag; none when nothing changed.
std::optional<json::Value> brush_adjust_arguments(BrushAdjustValues start, BrushAdjustValues end);

}  // namespace tavelu::desktop
