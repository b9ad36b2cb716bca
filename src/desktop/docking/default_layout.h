#pragma once
// The arrangement of a fresh or reset workspace: the tools strip over the
// canvas on the left, the navigator over the layers, brush and colour tabs on
// the right, with shares that follow the appearance settings.

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

// The width the start-up layout is built for: the initial inner window
// width less the caption's 48 points and three outer paddings.
float startup_dock_width(const configuration::Appearance& appearance);

// One main surface, no floating window, seven tabs, nine nodes; `width` is
// the dock area's available width in points.
DockLayout build_default_dock_layout(const configuration::Appearance& appearance, float width);

}  // namespace tavelu::desktop
