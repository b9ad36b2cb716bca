#pragma once
// A layout snapshot made into the layout the desktop shows: read and
// checked, then given the tabs of the panels registered now (the panels it
// was saved with stay as they were: closed ones stay closed).

#include <optional>
#include <string_view>

#include "common/json/json.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// None for a snapshot that does not read or whose result fails the check.
std::optional<DockLayout> layout_from_snapshot_text(std::string_view text, const PanelTable& panels);
std::optional<DockLayout> layout_from_snapshot_value(const json::Value& value, const PanelTable& panels);

}  // namespace tavelu::desktop
