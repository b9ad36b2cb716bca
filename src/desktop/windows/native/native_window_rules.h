#pragma once
// What a floating group's own window is given before it is drawn: where it
// opens and how large, its titles, the least size its panels need, and the
// window that owns it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// The requested position and size, else the rectangle last seen (when all
// four of its corners are finite), else (80, 80) and 640 × 460; each of
// position and size on its own.
DockRect floating_window_placement(const FloatingWindowState& state);

// One tab: its registered panel's title, translated ("TaVeLu" when no panel
// shows it); none: "TaVeLu"; more: "Panel Group · n".
std::string floating_group_title(const std::vector<PanelTab>& tabs, const PanelTable& panels);
// "TaVeLu — " and the group title.
std::string floating_window_title(const std::string& group_title);

// In points: 260 × 220 with the canvas, 180 wide and a bar and a control
// high with the tools or their options, else 180 × 100.
DockPoint floating_window_minimum(const std::vector<PanelTab>& tabs, const configuration::Appearance& appearance);

// The surface whose window owns the window of `surface`: the canvas's own
// window owns every other float, the main window (0) owns the canvas's.
// `canvas` is the floating surface that shows the canvas, if any.
std::size_t floating_window_owner(std::size_t surface, std::optional<std::size_t> canvas);

// The English words of the docking banner for a zone: "Dock Group Left"
// and its siblings, any other zone "Merge Panel Group as Tabs".
const char* drop_banner_action(std::string_view zone);

}  // namespace tavelu::desktop
