/*
 * Keeps the end point of a gradient drag up to date and turns the finished drag into action
 * arguments. Every sample is worked out afresh from the start point, so pressing or releasing
 * shift midway takes effect at the next sample. The context stored with the drag must still equal
 * the live one at the end, or nothing is produced.
 */
#include "desktop/canvas/gestures/gradient_drag.h"

#include <cmath>

namespace tavelu::desktop {

namespace {

constexpr float eighth_turn = 0.7853982f;

json::Value number_or_null(float v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

}  // namespace

void update_gradient_drag(GradientDrag& drag, ViewPoint position, bool shift) {
  drag.end = position;
  if (!shift) return;
  const float dx = position.x - drag.start.x;
  const float dy = position.y - drag.start.y;
  const float length = std::hypot(dx, dy);
  if (length == 0.0f) {
    drag.end = drag.start;
    return;
  }
  // Rounds to the nearest eighth turn: a drag of (10, 4) is 0.48 eighths, so it becomes horizontal
  // with its length of about 10.77 kept.
  const float angle = std::round(std::atan2(dy, dx) / eighth_turn) * eighth_turn;
  drag.end = {drag.start.x + std::cos(angle) * length, drag.start.y + std::sin(angle) * length};
}

std::optional<json::Value> gradient_arguments(const GradientDrag& drag, const GradientContext& live,
                                              const GradientColours& colours, const GradientOptions& options) {
  if (!drag.active || !(drag.context == live)) return std::nullopt;
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(std::hypot(drag.end.x - drag.start.x, drag.end.y - drag.start.y) >= 0.001f)) return std::nullopt;
  return json::Value{{"x0", number_or_null(drag.start.x)},
                     {"y0", number_or_null(drag.start.y)},
                     {"x1", number_or_null(drag.end.x)},
                     {"y1", number_or_null(drag.end.y)},
                     {"start_color", colours.foreground},
                     {"end_color", options.transparent_end ? colours.background + "00" : colours.background},
                     {"opacity", number_or_null(colours.opacity)},
                     {"kind", options.radial ? "radial" : "linear"},
                     {"spread", options.spread},
                     {"reverse", options.reverse}};
}

}  // namespace tavelu::desktop
