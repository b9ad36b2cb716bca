/*
 * Finds where a dragged floating group would land and carries the drop out through desktop
 * actions. A group with a native window is matched against the window system's windows, any other
 * against the embedded floats and the main window's content; both ways end in find_drop_target_on.
 * perform_group_drop then records a miss, docks the group at a tab, or moves it into an empty main
 * window. Outcomes are written to one session state entry, where a later one replaces the earlier.
 */
#include "desktop/windows/group_drops.h"

#include <cmath>
#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/windows/embedded_floats.h"
#include "desktop/windows/window_requests.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

constexpr std::string_view workspace_not_empty = tr_key("Workspace is not empty");
constexpr std::string_view missing_floating_group = tr_key("Missing floating group");

float main_scale(const App& app) {
  const float scale = app.environment.main_window.content_scale();
  // A scale of zero or less becomes 1, since callers divide by it.
  return scale > 0 ? scale : 1.0f;
}

// The screen point in the main window's points.
DockPoint host_point(const App& app, windowing::ScreenPoint point) {
  const windowing::ScreenRect frame = app.environment.main_window.frame();
  const float scale = main_scale(app);
  return DockPoint{static_cast<float>(point.x - frame.x) / scale, static_cast<float>(point.y - frame.y) / scale};
}

// The main window's content, in its points.
DockRect main_content(const App& app) {
  const windowing::ScreenRect frame = app.environment.main_window.frame();
  const float scale = main_scale(app);
  return DockRect{{0, 0}, {static_cast<float>(frame.width) / scale, static_cast<float>(frame.height) / scale}};
}

// Where the main window shows its panels, as the frame recorded it; the
// whole content before the first frame.
DockRect main_dock_area(const App& app) {
  if (const auto& area = app.frame.dock_area) return DockRect{{area->min_x, area->min_y}, {area->max_x, area->max_y}};
  return main_content(app);
}

bool inside(DockRect rect, DockPoint point) {
  return point.x >= rect.min.x && point.x <= rect.max.x && point.y >= rect.min.y && point.y <= rect.max.y;
}

// The floats are drawn in surface order, the later over the earlier.
std::optional<std::size_t> float_under_point(const App& app, std::size_t dragged, DockPoint point) {
  // Searching from the last surface down finds the float drawn on top first. The loop stops before
  // the main surface, and the dragged group is skipped because it lies under the pointer itself.
  for (std::size_t surface = app.dock.layout.surfaces.size(); surface-- > 1;) {
    if (surface == dragged) continue;
    if (const auto bounds = embedded_float_bounds(app, surface); bounds && inside(*bounds, point)) return surface;
  }
  return std::nullopt;
}

// JSON has no way to write NaN or infinity.
json::Value finite_or_null(float number) { return std::isfinite(number) ? json::Value(number) : json::Value(nullptr); }

void write_drop(App& app, json::Value outcome) {
  app.session().state_entries[std::string(windows_drop_state)] = std::move(outcome);
}

// The handle of the dragged group's own window, when it has one.
std::optional<windowing::WindowHandle> native_handle(const App& app, std::size_t surface) {
  if (!app.dock.native.enabled) return std::nullopt;
  const auto found = app.dock.native.windows.find(surface);
  if (found == app.dock.native.windows.end()) return std::nullopt;
  return found->second.handle;
}

// The surface a window shows: 0 for the main window, else the float whose
// window it is (the dragged one left out).
std::optional<std::size_t> surface_of_window(const App& app, std::size_t dragged, windowing::WindowHandle handle) {
  if (handle == app.environment.main_window.handle()) return 0;
  for (const auto& [surface, entry] : app.dock.native.windows)
    if (surface != dragged && entry.handle == handle) return surface;
  return std::nullopt;
}

// A given target tab decides the surface in place of the window under the point; the point still
// picks the zone inside it.
std::optional<DropTarget> find_native_drop_target(const App& app, std::size_t dragged, windowing::WindowHandle own,
                                                  windowing::ScreenPoint point, std::optional<PanelTab> target) {
  std::optional<std::size_t> surface;
  if (target) {
    const auto found = find_tab(app.dock.layout, *target);
    // A group cannot be dropped onto one of its own tabs.
    if (!found || found->surface == dragged) return std::nullopt;
    // A float without a native window leaves `surface` unset and so gives no target.
    if (found->surface == 0 || app.dock.native.windows.contains(found->surface)) surface = found->surface;
  } else if (const auto hit = app.environment.windows.window_under_point(point, own)) {
    surface = surface_of_window(app, dragged, *hit);
  }
  if (!surface) return std::nullopt;
  const std::optional<windowing::WindowHandle> handle =
      *surface == 0 ? std::optional(app.environment.main_window.handle()) : native_handle(app, *surface);
  // A handle the window system no longer knows gives no window, and so no target.
  const windowing::NativeWindow* window = handle ? app.environment.windows.find_window(*handle) : nullptr;
  if (window == nullptr) return std::nullopt;
  const windowing::ScreenRect frame = window->frame();
  const float scale = window->content_scale() > 0 ? window->content_scale() : 1.0f;
  // The point is converted with the target window's own frame and scale, which may differ from the
  // main window's between monitors. Screen x 1300 over a window at 1000 with scale 1.5 is point
  // 200.
  const DockPoint at{static_cast<float>(point.x - frame.x) / scale, static_cast<float>(point.y - frame.y) / scale};
  const configuration::Appearance& ui = app.settings.ui;
  return find_drop_target_on(app.dock.layout, *surface, at, ui.control_height, ui.tab_height, main_dock_area(app));
}

// An embedded group is tested against the main window's rectangle alone, so both flags agree. For
// a native group the window system is asked, and a window other than the main one sets hit_present
// but not hit_host.
void no_target(App& app, std::size_t dragged, windowing::ScreenPoint point) {
  const DockPoint host = host_point(app, point);
  bool hit = inside(main_content(app), host);
  bool present = hit;
  if (const auto own = native_handle(app, dragged)) {
    const auto under = app.environment.windows.window_under_point(point, own);
    present = under.has_value();
    hit = under == app.environment.main_window.handle();
  }
  write_drop(app, json::Value{{"status", "no_target"},
                              {"point", json::Value::array({point.x, point.y})},
                              {"host_point", json::Value{{"x", finite_or_null(host.x)}, {"y", finite_or_null(host.y)}}},
                              {"host_scale", finite_or_null(main_scale(app))},
                              {"hit_host", hit},
                              {"hit_present", present}});
}

// The target must have a target_tab, which is read below without a check; perform_group_drop sends
// targets without one to layout_drop.
void command_drop(App& app, std::size_t dragged, const DropTarget& target) {
  const DockTree* tree = surface_tree(app.dock.layout, dragged);
  if (tree == nullptr) return;
  const PanelTable& panels = app.runtime->registry.panels;
  std::optional<std::string> panel;
  for (const DockNode& node : tree->nodes) {
    if (const DockLeaf* leaf = leaf_of(node); leaf != nullptr && !leaf->tabs.empty()) {
      // The first tab of the first leaf that has tabs names the group; the "group" scope in the
      // command stands for the rest.
      panel = panel_id_of_tab(panels, leaf->tabs.front());
      break;
    }
  }
  // Without a registered panel id there is nothing to name in the command, so no outcome is
  // written and no action runs.
  if (!panel) return;
  json::Value arguments{{"panel", *panel}, {"operation", std::string(target.zone)}, {"scope", "group"}, {"fraction", 0.5}};
  if (const auto id = panel_id_of_tab(panels, *target.target_tab)) arguments["target"] = *id;
  // The entry copies the arguments, so it has to be written before they are moved into the action.
  write_drop(app, json::Value{{"status", "resolved"}, {"command", arguments}});
  run_desktop_action(app, "window.command", std::move(arguments));
  app.environment.main_window.repaints().request_repaint();
}

void layout_drop(App& app, std::size_t dragged) {
  const auto fail = [&](std::string_view message) {
    write_drop(app, json::Value{{"status", "fail"}, {"error", std::string(message)}});
  };
  // The edits are made on a copy, so a failure on the way leaves the live layout as it was; a
  // change reaches it only through the action.
  DockLayout copy = app.dock.layout;
  // Replacing the main tree would lose any panels in it, so a main window that shows some refuses
  // the drop.
  if (const DockTree* main = surface_tree(copy, 0); main != nullptr && !main->nodes.empty())
    return fail(workspace_not_empty);
  std::optional<WindowSurface> window = remove_window_surface(copy, dragged);
  if (!window) return fail(missing_floating_group);
  // The group's tree moves over whole, which keeps its splits and tab order.
  main_tree(copy) = std::move(window->tree);
  auto text = layout_snapshot_to_json_text(copy, app.runtime->registry.panels);
  if (!text.ok()) return fail(text.error());
  // The action takes the layout as a JSON value, so the text is parsed back, and an error in
  // either step is reported as the outcome.
  auto snapshot = json::parse(*text);
  if (!snapshot.ok()) return fail(snapshot.error().message());
  write_drop(app, json::Value{{"status", "resolved"}, {"operation", "workspace.layout.apply"}, {"destination", "main"}});
  run_desktop_action(app, "workspace.layout.apply", json::Value{{"layout", std::move(snapshot).value()}});
  app.environment.main_window.repaints().request_repaint();
}

}  // namespace

std::optional<DropTarget> find_drop_target(const App& app, std::size_t dragged, windowing::ScreenPoint point,
                                           std::optional<PanelTab> target) {
  const DockLayout& layout = app.dock.layout;
  // Surface 0 is the main window, which cannot be dragged as a group.
  if (dragged == 0 || dragged >= layout.surfaces.size()) return std::nullopt;
  if (const auto own = native_handle(app, dragged)) return find_native_drop_target(app, dragged, *own, point, target);
  const DockPoint host = host_point(app, point);
  std::size_t surface = 0;
  if (target) {
    const auto found = find_tab(layout, *target);
    if (!found || found->surface == dragged) return std::nullopt;
    // A target in another float counts only if that float is drawn inside the main window and has
    // a stored rectangle; the main window needs no such check.
    if (found->surface != 0 && !embedded_float_bounds(app, found->surface)) return std::nullopt;
    surface = found->surface;
  } else if (const auto under = float_under_point(app, dragged, host)) {
    // Floats are tried before the main content because they are drawn over it. A point inside the
    // content but over no float leaves `surface` at 0.
    surface = *under;
  } else if (!inside(main_content(app), host)) {
    return std::nullopt;
  }
  const configuration::Appearance& ui = app.settings.ui;
  return find_drop_target_on(layout, surface, host, ui.control_height, ui.tab_height, main_dock_area(app));
}

void perform_group_drop(App& app, std::size_t dragged, windowing::ScreenPoint point, std::optional<PanelTab> target) {
  const std::optional<DropTarget> found = find_drop_target(app, dragged, point, target);
  // A point in a leaf but in none of its zones counts as a miss, just like one over no leaf.
  if (!found || found->zone.empty()) return no_target(app, dragged, point);
  // This has to come before command_drop, which reads target_tab unchecked.
  if (!found->target_tab) return layout_drop(app, dragged);
  command_drop(app, dragged, *found);
}

}  // namespace tavelu::desktop
