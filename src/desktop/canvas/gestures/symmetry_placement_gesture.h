#pragma once
// Placing the brush's symmetry axes on the canvas: a tap or drag puts the
// candidate axes under the pointer, the release sends them as brush.set,
// a secondary click cancels. The canvas feeds every pen sample and pointer
// event here first while a placement exists.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "desktop/actions/desktop_actions_state.h"
#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

enum class PlacementEvent : std::uint8_t { down, move, up, hover, cancel, leave };

inline constexpr std::uint8_t placement_pen_button = 0;
inline constexpr std::uint8_t placement_mouse_button = 1;

struct PlacementCanvas {
  ViewRect canvas;
  ViewRect image;
  float zoom = 1.0f;
  DocumentExtent document;
  MirrorFlags mirror;
  // The point is over the canvas's own layer.
  bool own_layer = true;
  bool focused = true;
  // The window the canvas is drawn in.
  std::uint64_t viewport = 0;
};

struct PlacementBrush {
  std::uint8_t symmetry = 0;
  float symmetry_x = 0.5f;
  float symmetry_y = 0.5f;
};

struct PlacementOutcome {
  bool consumed = false;
  // The brush.set arguments of a finished placement, sent with the
  // placement's revision.
  std::optional<json::Value> brush_set;
  std::uint64_t revision = 0;
};

// `idle`: the canvas is idle for placement; `identity` and `revision` are
// the live document's.
PlacementOutcome place_symmetry_on_canvas(std::optional<SymmetryPlacementStart>& placement, PlacementEvent event,
                                          std::uint8_t button, ViewPoint position, const PlacementCanvas& canvas,
                                          const PlacementBrush& brush, bool idle, std::uint64_t identity,
                                          std::uint64_t revision);

// Each frame: a placing drag ends with the window's focus or in another
// window and is cancelled when the view moved under it; a canvas no longer
// idle for placement ends the placement (or cancels a held drag).
void keep_symmetry_placement(std::optional<SymmetryPlacementStart>& placement, const PlacementCanvas& canvas,
                             bool idle);

// A secondary press: closes the placement between drags, cancels it during one.
void cancel_symmetry_placement(std::optional<SymmetryPlacementStart>& placement);

// The axis positions as the panel shows them: "X  500.0 px", "Y  20.0 px",
// or both four spaces apart.
std::string placement_value_text(std::uint8_t symmetry, float axis_x, float axis_y, DocumentExtent document);

}  // namespace tavelu::desktop
