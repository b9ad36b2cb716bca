#pragma once
// Where a newly floated panel group's window goes: the request's numbers,
// else the window's previous rectangle, else a size by the kind of panel
// floated and a place just inside the work area.

#include <optional>

#include "common/json/json.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// The ui sizes the defaults come from, and the default top-left corner in
// desktop points.
struct FloatPlacementSettings {
  float panel_padding = 8;
  float control_height = 26;
  float item_spacing = 4;
  float toolbox_width = 720;
  float toolbox_height = 80;
  DockPoint default_position{24, 24};
};

// Inside a work area starting at `work_min` of a main window whose frame is
// at `origin`, both in desktop points.
DockPoint default_float_position(DockPoint origin, DockPoint work_min);

// Width and height when neither the request nor a previous rectangle gives one.
DockPoint default_float_size(PanelKind kind, const FloatPlacementSettings& settings);

// The requested position and size of the window, each axis on its own:
// "x", "y", "width", "height" when they are numbers, else `previous`, else
// the defaults. Clamping into the work area is the window's, when drawn.
void place_floated_window(FloatingWindowState& window, const json::Value& command, PanelKind kind,
                          const FloatPlacementSettings& settings, const std::optional<DockRect>& previous);

}  // namespace tavelu::desktop
