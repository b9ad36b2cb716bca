#pragma once
// What one `window.command` request does, worked out without the App: the
// panel and operation checked, the edit made on a copy of the layout (the
// held one when there is one), the copy checked, and what the caller must
// then do: replace or restore layouts, send commands to native windows,
// interrupt the canvas. A failure changes no layout.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/text_key.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/docking/native_window_report.h"
#include "desktop/docking/panel_tab.h"
#include "desktop/windows/float_placement.h"

namespace tavelu::desktop {

inline constexpr std::string_view missing_window_id = tr_key("Missing window ID");
inline constexpr std::string_view window_plugin_unavailable = tr_key("Window plugin is unavailable");
inline constexpr std::string_view missing_window_operation = tr_key("Missing window operation");
inline constexpr std::string_view open_the_group_first = tr_key("Open the group first");
inline constexpr std::string_view open_the_window_first = tr_key("Open the window first");
inline constexpr std::string_view float_the_window_first = tr_key("Float the window first");
inline constexpr std::string_view target_window_unavailable = tr_key("Target window is unavailable");
inline constexpr std::string_view open_target_before_grouping = tr_key("Open the target window before grouping");
inline constexpr std::string_view open_target_before_docking =
    tr_key("Open the target window before docking or grouping");
inline constexpr std::string_view unknown_window_operation = tr_key("Unknown window operation");
inline constexpr std::string_view window_layout_limit_reached = tr_key("Window layout limit reached");

// What the layout and the windows are now.
struct WindowCommandFacts {
  const DockLayout& live;
  // The layout held aside (the one from before a maximize, or the one
  // Toggle Panels put aside); none when nothing is held.
  const DockLayout* held = nullptr;
  const PanelTable& panels;
  // The ui setting, in points.
  float toolbox_height = 80;
  // The native windows of floating surfaces, by surface index.
  const NativeWindowReports& native_windows;
  // Where a floated window goes when the request does not say.
  FloatPlacementSettings float_placement = {};
};

enum class ViewportCommand : std::uint8_t { minimize, maximize, unminimize, unmaximize, focus };

struct ViewportOrder {
  std::size_t surface = 0;
  ViewportCommand command = ViewportCommand::focus;

  bool operator==(const ViewportOrder&) const = default;
};

enum class HeldLayoutChange : std::uint8_t { keep, drop, replace };

struct WindowCommandPlan {
  std::optional<std::string> failure;
  // The pen contact ends, hover and queued pen samples are dropped.
  bool interrupt_canvas = false;
  // The new live layout; none leaves it.
  std::optional<DockLayout> live;
  HeldLayoutChange held_change = HeldLayoutChange::keep;
  // For `replace`.
  std::optional<DockLayout> held;
  // Sent in order to the native windows of those surfaces.
  std::vector<ViewportOrder> viewport_orders;
  // The layout change time becomes now.
  bool layout_changed = false;
  // The canvas's rectangles are emptied: the canvas moved.
  bool canvas_moved = false;
  // A float that follows the pointer.
  std::optional<PanelTab> dragged;
};

// The request's "value" object (anything else fails as a missing id).
WindowCommandPlan plan_window_command(const WindowCommandFacts& facts, const json::Value& command);

// The first tab of the first leaf of the main surface that has one.
std::optional<PanelTab> first_main_tab(const DockLayout& layout);

// Where a panel or group goes with no target named: the canvas when it is
// shown anywhere, else the first tab of the main surface.
std::optional<PanelTab> default_target_tab(const DockLayout& layout);

// "dock_left", "dock_right", "dock_top", "dock_bottom"; none for other words.
std::optional<SplitSide> dock_side(std::string_view operation);

// The share the moved panel gets when the request names none: the toolbox
// height over the target's height for the Tools panel above or below
// (0.1 to 0.5), 0.12 for the Tools panel left or right, else 0.3.
float default_dock_fraction(PanelKind moved, bool vertical, float toolbox_height, float target_height);

}  // namespace tavelu::desktop
