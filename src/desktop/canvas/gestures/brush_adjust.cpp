/*
 * Computes the brush radius and hardness from the distance between a drag's anchor and its current
 * position, and formats them as text and as action arguments. Results derive from the start
 * values, not the previous step, so repeated calls do not accumulate rounding.
 */
#include "desktop/canvas/gestures/brush_adjust.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavelu::desktop {

namespace {

// Shortens the distance as well as ignoring small ones, so values start to change without a jump:
// 0.5 gives 0.3, -0.5 gives -0.3, 0.1 gives 0.
float dead_zone(float d) { return std::copysign(std::max(std::fabs(d) - brush_adjust_dead_zone, 0.0f), d); }

json::Value number_or_null(float v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

}  // namespace

BrushAdjustValues brush_adjust_values(BrushAdjustValues start, ViewPoint anchor, ViewPoint position, float scale) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return start;
  const float ex = dead_zone((position.x - anchor.x) / scale);
  const float ey = dead_zone((position.y - anchor.y) / scale);
  BrushAdjustValues out = start;
  if (ex != 0.0f) {
    // The drag moves the square root of the diameter, so large brushes change faster. Radius 8
    // with ex = 1 gives r = 4 + 1.6 = 5.6 and a radius of 15.75. The clamp keeps the radius within
    // 0.5 to 200, in quarter steps.
    const float r = std::clamp(std::sqrt(2.0f * start.radius) + 1.6f * ex, 1.0f, 20.0f);
    out.radius = std::round(2.0f * r * r) * 0.25f;
  }
  if (ey != 0.0f) {
    // Dragging up makes ey negative, hence the negative divisor: ey = -3 adds 0.5.
    const float h = std::clamp(start.hardness + ey / -6.0f, 0.0f, 1.0f);
    out.hardness = std::round(100.0f * h) / 100.0f;
  }
  return out;
}

std::string brush_adjust_size_text(float radius) {
  const float diameter = 2.0f * radius;
  char text[48];
  if (diameter == std::floor(diameter))
    std::snprintf(text, sizeof text, "%.0f px", static_cast<double>(diameter));
  else
    std::snprintf(text, sizeof text, "%.1f px", static_cast<double>(diameter));
  return text;
}

std::string brush_adjust_hardness_text(float hardness) {
  return std::to_string(static_cast<int>(std::round(100.0f * hardness))) + "%";
}

std::optional<json::Value> brush_adjust_arguments(BrushAdjustValues start, BrushAdjustValues end) {
  if (start == end) return std::nullopt;
  return json::Value{{"radius", number_or_null(end.radius)}, {"hardness", number_or_null(end.hardness)}};
}

}  // namespace tavelu::desktop
