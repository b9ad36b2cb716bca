#pragma once
// Dropping a floating group at a desktop point: the window and tab strip
// under the point (or the named target's), the zone picked there, and the
// drop carried out as one action (a group window command, or a layout for
// the empty main window), its outcome in "windows.drop". A float in a
// window of its own looks among our windows under the point; a float drawn
// inside the main window among the main window and the other such floats.

#include <cstddef>
#include <optional>

#include "desktop/docking/panel_tab.h"
#include "desktop/windows/drop_zones.h"
#include "windowing/screen_geometry.h"

namespace tavelu::desktop {

struct App;

// `point` in screen pixels; `target` names the window to drop onto
// instead of the one under the point.
std::optional<DropTarget> find_drop_target(const App& app, std::size_t dragged, windowing::ScreenPoint point,
                                           std::optional<PanelTab> target);

void perform_group_drop(App& app, std::size_t dragged, windowing::ScreenPoint point, std::optional<PanelTab> target);

}  // namespace tavelu::desktop
