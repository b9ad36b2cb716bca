/*
 * Works out the position and size to request for a newly floated window and stores them in its
 * state, without touching any window. place_floated_window settles each of the four numbers by
 * itself, so one request may mix given, previous and default values.
 */
#include "desktop/windows/float_placement.h"

#include <cmath>

#include "desktop/windows/command_values.h"

namespace tavelu::desktop {

namespace {

// The first window lands this far inside the work area.
constexpr float work_area_inset = 24;

constexpr float canvas_float_width = 640;
constexpr float panel_float_width = 320;
constexpr float panel_float_height = 460;
// Seven tool buttons in a row, each with its frame and spacing.
constexpr int toolbox_buttons = 7;
constexpr float tool_options_share = 0.75f;

bool finite(const DockRect& rect) {
  return std::isfinite(rect.min.x) && std::isfinite(rect.min.y) && std::isfinite(rect.max.x) &&
         std::isfinite(rect.max.y);
}

}  // namespace

DockPoint default_float_position(DockPoint origin, DockPoint work_min) {
  return DockPoint{origin.x + work_min.x + work_area_inset, origin.y + work_min.y + work_area_inset};
}

DockPoint default_float_size(PanelKind kind, const FloatPlacementSettings& settings) {
  switch (kind) {
    case PanelKind::canvas: return {canvas_float_width, panel_float_height};
    case PanelKind::tools:
      // With the default settings this is 2 * 8 + 7 * (26 + 2 + 4) + 8 = 248 wide.
      return {2 * settings.panel_padding +
                  toolbox_buttons * (settings.control_height + 2 + settings.item_spacing) + 8,
              settings.toolbox_height};
    case PanelKind::tool_options: return {tool_options_share * settings.toolbox_width, settings.toolbox_height};
    default: return {panel_float_width, panel_float_height};
  }
}

void place_floated_window(FloatingWindowState& window, const json::Value& command, PanelKind kind,
                          const FloatPlacementSettings& settings, const std::optional<DockRect>& previous) {
  const bool known = previous && finite(*previous);
  const DockPoint size = default_float_size(kind, settings);
  // A request with only "x" = 100 and a previous rectangle from (10, 20) to (330, 480) gives
  // position (100, 20) and size 320 by 460.
  const auto pick = [&](std::string_view key, float before, float otherwise) {
    return number_member(command, key).value_or(known ? before : otherwise);
  };
  // The zero rectangle only keeps the subtractions below valid; `pick` passes over it when nothing
  // usable came before.
  const DockRect old = known ? *previous : DockRect{};
  window.next_size = DockPoint{pick("width", old.max.x - old.min.x, size.x), pick("height", old.max.y - old.min.y, size.y)};
  window.next_position = DockPoint{pick("x", old.min.x, settings.default_position.x),
                                   pick("y", old.min.y, settings.default_position.y)};
}

}  // namespace tavelu::desktop
