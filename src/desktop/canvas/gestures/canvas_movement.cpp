/*
 * Turns a drag into whole-pixel offsets, and those into the arguments of one move action and a
 * label. Each sample is measured from the press point and overwrites the last, so rounding never
 * adds up and the final sample alone decides the result.
 */
#include "desktop/canvas/gestures/canvas_movement.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

namespace {

// Needs a number: an infinity is clamped to the limit, but NaN would pass through the clamp and
// make the cast undefined.
std::int32_t offset_of(float d) {
  const float limit = static_cast<float>(movement_offset_limit);
  return static_cast<std::int32_t>(std::clamp(std::round(d), -limit, limit));
}

std::string signed_text(std::int32_t v) {
  std::string text = std::to_string(v);
  if (v >= 0) text.insert(text.begin(), '+');
  return text;
}

}  // namespace

void drag_canvas_movement(CanvasMovement& movement, ViewPoint position, bool shift) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  float dx = position.x - movement.start.x;
  float dy = position.y - movement.start.y;
  if (shift) {
    if (std::fabs(dx) >= std::fabs(dy))
      dy = 0.0f;
    else
      dx = 0.0f;
  }
  movement.dx = offset_of(dx);
  movement.dy = offset_of(dy);
}

// A linked set takes precedence over a mask id, and a mask id over the plain target.
std::optional<json::Value> movement_arguments(const CanvasMovement& movement) {
  if (movement.dx == 0 && movement.dy == 0) return std::nullopt;
  json::Value args = json::Value::object();
  if (movement.linked_layers) {
    args["target"] = "layer";
    args["layer_ids"] = *movement.linked_layers;
  } else if (movement.mask_id) {
    args["mask_id"] = *movement.mask_id;
  } else {
    args["target"] = movement.target;
  }
  args["dx"] = movement.dx;
  args["dy"] = movement.dy;
  return args;
}

std::string movement_label(std::int32_t dx, std::int32_t dy) {
  return signed_text(dx) + ", " + signed_text(dy) + " px";
}

}  // namespace tavelu::desktop
