#pragma once
// "windows.actual": where every registered panel is, one entry per panel in
// id order, open or not: its leaf, group, tabs, bounds, the bar's rectangles
// and the native window of its surface. Kept in the session's state map,
// where window.list reports it under "actual".

#include <string_view>

#include "application/session/painting_session.h"
#include "common/json/json.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/group_chrome.h"
#include "desktop/docking/native_window_report.h"
#include "desktop/docking/window_diagnostics.h"

namespace tavelu::desktop {

inline constexpr std::string_view windows_actual_state = "windows.actual";

struct WindowsStateSources {
  const DockLayout& layout;
  const PanelTable& panels;
  // This frame's bars.
  const GroupChromeRecord& chrome;
  const NativeWindowReports& native_windows;
};

// One entry: "id", "open", "active", "floating", "bounds", "native", "group",
// "header", "tabs".
json::Value describe_panel_window(const WindowsStateSources& sources, const plugins::PanelDefinition& definition);

json::Value windows_actual_value(const WindowsStateSources& sources);

// Stores "windows.actual" in place of the previous value, then the diagnostics.
void publish_windows_actual(application::PaintingSession& session, const WindowsStateSources& windows,
                            const WindowDiagnosticsSources& diagnostics);

// An object whose "id" is the string "window.layout".
bool is_window_layout_request(const json::Value& value);

}  // namespace tavelu::desktop
