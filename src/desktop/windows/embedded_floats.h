#pragma once
// Floating panel groups shown inside the main window, as the toolkit's own
// windows over the dock area, when they cannot have windows of their own
// (a window system whose windows have no toolkit context, or a window that
// could not be made): each such surface is drawn where its window state
// puts it, kept inside the work area, and its tree and rectangle go back
// into the layout.

#include <optional>

#include "desktop/docking/dock_layout.h"
#include "desktop/windows/float_placement.h"

namespace tavelu::desktop {

struct App;
struct DockServices;

// Smallest side of an embedded window, in points.
inline constexpr float embedded_float_min_side = 48;

// The window's rectangle in the main window's points: its stored rectangle
// (requested, else last seen, else just inside `area` and 640 × 460, all in desktop
// points, the main window's frame at `origin`), made to fit inside `area`
// with `frame` to spare on each axis.
DockRect embedded_float_rect(const FloatingWindowState& state, DockPoint origin, DockRect area, DockPoint frame);

// The ui sizes and the default corner, just inside the work area, for
// windows floated now.
FloatPlacementSettings float_placement_settings(const App& app);

// Whether the floating surface is drawn inside the main window: always
// when floats get no windows of their own, else when its window could not
// be made.
bool drawn_inside_main_window(const App& app, std::size_t surface);

// After the main dock area, inside the frame.
void show_embedded_floats(App& app, DockServices& services);

// Where the floating window of a surface was drawn in the last frame, in
// the main window's points; none for a surface not drawn.
std::optional<DockRect> embedded_float_bounds(const App& app, std::size_t surface);

}  // namespace tavelu::desktop
