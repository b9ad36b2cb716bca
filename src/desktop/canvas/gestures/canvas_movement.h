#pragma once
// Dragging the layer, the selected pixels or the selection itself: whole
// pixel offsets within ±4096 while the pointer moves, one `canvas.move`
// on the release, and the label drawn beside the moved bounds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

inline constexpr std::int32_t movement_offset_limit = 4096;

struct MovementBounds {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

struct CanvasMovement {
  // "layer", "selection" or "selection_mask"; or a raster mask by id.
  std::string target = "layer";
  std::optional<std::uint64_t> mask_id;
  std::optional<std::vector<std::uint64_t>> linked_layers;
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  ViewPoint start;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  MovementBounds bounds;
  // A linked set moves, or the document has raster masks: the movement
  // never holds the session's contact, so ending it leaves that contact be.
  bool owner_movement = false;
};

// A drag sample: rounded, clamped, and with shift only the larger
// component (a tie moves horizontally). Positions that are not finite
// change nothing.
void drag_canvas_movement(CanvasMovement& movement, ViewPoint position, bool shift);

// The `canvas.move` arguments; none for a zero offset.
std::optional<json::Value> movement_arguments(const CanvasMovement& movement);

// "+12, -5 px": both signs always shown.
std::string movement_label(std::int32_t dx, std::int32_t dy);

}  // namespace tavelu::desktop
