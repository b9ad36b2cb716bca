/*
 * Runs the placement of symmetry axes as a small state machine held in an optional: waiting,
 * dragging with one button, or dragging but cancelled. Pointer events move the candidate axes, and
 * the release of the dragging button ends the placement and may yield brush arguments. The frame
 * check and the cancel function work on the same optional, so an event can find it already
 * cancelled or gone. A cancelled drag stays in place so that its remaining events are still
 * consumed here.
 */
#include "desktop/canvas/gestures/symmetry_placement_gesture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/forms/brush_parameters.h"

namespace tavelu::desktop {

namespace {

json::Value number_or_null(float v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

std::string pixels_text(char axis, float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%c  %.1f px", axis, static_cast<double>(value));
  return text;
}

}  // namespace

void keep_symmetry_placement(std::optional<SymmetryPlacementStart>& placement, const PlacementCanvas& canvas,
                             bool idle) {
  if (!placement) return;
  SymmetryPlacementStart& p = *placement;
  if (p.dragging_button) {
    // Lost focus or another window drops the placement at once, whereas a moved view only marks it
    // cancelled.
    if (!canvas.focused || canvas.viewport != p.viewport) {
      placement.reset();
      return;
    }
    // Compared exactly with the values stored at the press: the same screen position would now map
    // to another document point.
    const bool moved = canvas.image.min.x != p.anchor_left || canvas.image.min.y != p.anchor_top ||
                       canvas.image.max.x != p.anchor_right || canvas.image.max.y != p.anchor_bottom ||
                       canvas.mirror.x != p.anchor_mirror_x || canvas.mirror.y != p.anchor_mirror_y;
    if (moved) p.cancelled = true;
  }
  if (!idle) cancel_symmetry_placement(placement);
}

void cancel_symmetry_placement(std::optional<SymmetryPlacementStart>& placement) {
  if (!placement) return;
  if (placement->dragging_button)
    placement->cancelled = true;
  else
    placement.reset();
}

PlacementOutcome place_symmetry_on_canvas(std::optional<SymmetryPlacementStart>& placement, PlacementEvent event,
                                          std::uint8_t button, ViewPoint position, const PlacementCanvas& canvas,
                                          const PlacementBrush& brush, bool idle, std::uint64_t identity,
                                          std::uint64_t revision) {
  PlacementOutcome outcome;
  if (!placement) return outcome;
  SymmetryPlacementStart& p = *placement;
  // The press after a cancelled drag removes the placement and is reported as not consumed, so the
  // caller can handle it as an ordinary press.
  if (event == PlacementEvent::down && p.cancelled) {
    placement.reset();
    return outcome;
  }
  outcome.consumed = true;
  const bool gone = event == PlacementEvent::cancel || event == PlacementEvent::leave;
  if (!p.dragging_button) {
    // Between drags a cancel or leave is consumed but keeps the placement waiting.
    if (gone) return outcome;
  } else {
    // Events of other buttons are swallowed without effect; only the button that began the drag
    // can move or finish it.
    if (button != *p.dragging_button) return outcome;
    if (gone) {
      placement.reset();
      return outcome;
    }
  }
  const bool over = std::isfinite(position.x) && std::isfinite(position.y) && canvas.canvas.contains(position) &&
                    canvas.own_layer;
  const bool in_image = canvas.image.contains(position);
  if (event == PlacementEvent::down && over && in_image && canvas.focused && !p.dragging_button) {
    p.dragging_button = button;
    p.viewport = canvas.viewport;
    p.anchor_left = canvas.image.min.x;
    p.anchor_top = canvas.image.min.y;
    p.anchor_right = canvas.image.max.x;
    p.anchor_bottom = canvas.image.max.y;
    p.anchor_mirror_x = canvas.mirror.x;
    p.anchor_mirror_y = canvas.mirror.y;
  }
  // Without a drag the axes follow the pointer only inside the image. During one it may leave the
  // image while over the canvas, and the clamp then holds the axis at the edge: 1200 in a document
  // 1000 wide gives 1.0.
  if (!p.cancelled && over && (p.dragging_button || in_image)) {
    const ViewPoint d = screen_to_document(position, canvas.image, canvas.zoom, canvas.document, canvas.mirror);
    // Bit 1 frees the X axis and bit 2 the Y axis, so a value of 3 moves both.
    if ((p.symmetry & 1) != 0) p.axis_x = std::clamp(d.x / canvas.document.width, 0.0f, 1.0f);
    if ((p.symmetry & 2) != 0) p.axis_y = std::clamp(d.y / canvas.document.height, 0.0f, 1.0f);
  }
  if (event != PlacementEvent::up || !p.dragging_button) return outcome;
  // Copied before the reset, because p refers into the optional.
  const SymmetryPlacementStart finished = p;
  placement.reset();
  const bool changed = finished.symmetry != brush.symmetry || finished.axis_x != brush.symmetry_x ||
                       finished.axis_y != brush.symmetry_y;
  // The placement is already over here, so a release that fails one of these tests is consumed and
  // sends nothing.
  if (finished.cancelled || !over || !idle || finished.document_identity != identity ||
      finished.revision != revision || !changed)
    return outcome;
  auto name = engine::write_value(static_cast<engine::Symmetry>(finished.symmetry));
  if (!name.ok()) return outcome;
  outcome.brush_set = json::Value{{"symmetry", std::move(name).value()},
                                  {"symmetry_x", number_or_null(finished.axis_x)},
                                  {"symmetry_y", number_or_null(finished.axis_y)}};
  outcome.revision = finished.revision;
  return outcome;
}

std::string placement_value_text(std::uint8_t symmetry, float axis_x, float axis_y, DocumentExtent document) {
  const std::string x = pixels_text('X', axis_x * document.width);
  const std::string y = pixels_text('Y', axis_y * document.height);
  if (symmetry == 1) return x;
  if (symmetry == 2) return y;
  return x + "    " + y;
}

}  // namespace tavelu::desktop
