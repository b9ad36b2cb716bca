#include "desktop/windows/window_requests.h"

#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/update.h"
#include "desktop/canvas/view_mapping.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/windows/snapshot_layout.h"
#include "desktop/windows/window_command_plan.h"

namespace tavelu::desktop {

namespace {

const json::Value& value_of(const json::Value& request) {
  static const json::Value none;
  const auto found = request.find("value");
  return found != request.end() ? *found : none;
}

void set_state(App& app, std::string_view key, json::Value value) {
  app.session().state_entries[std::string(key)] = std::move(value);
}

void note_layout_change(App& app) { app.layout_watch.dock_snapshot_changed_at = app.clock().now(); }

// Native windows of floating surfaces are not built yet: floats show in the
// main window, so no order has a window to go to.
void send_viewport_order(App&, const ViewportOrder&) {}

}  // namespace

void perform_window_command(App& app, const json::Value& request) {
  const json::Value& command = value_of(request);
  const WindowCommandFacts facts{app.dock.layout, app.dock.held ? &*app.dock.held : nullptr,
                                 app.runtime->registry.panels, app.settings.ui.toolbox_height,
                                 app.dock.native_windows};
  WindowCommandPlan plan = plan_window_command(facts, command);
  if (plan.interrupt_canvas) end_canvas_contact(app);
  if (plan.failure) {
    app.status_text = *plan.failure;
    set_state(app, windows_result_state, json::Value{{"status", "failed"}, {"error", *plan.failure}, {"request", command}});
    publish_windows(app);
    return;
  }
  if (plan.live) app.dock.layout = std::move(*plan.live);
  if (plan.held_change == HeldLayoutChange::drop) app.dock.held.reset();
  if (plan.held_change == HeldLayoutChange::replace) app.dock.held = std::move(plan.held);
  for (const ViewportOrder& order : plan.viewport_orders) send_viewport_order(app, order);
  if (plan.canvas_moved) {
    app.canvas.placement.canvas = nothing_rect();
    app.canvas.placement.image = nothing_rect();
  }
  if (plan.dragged) app.dock.dragged_window = plan.dragged;
  if (plan.layout_changed) note_layout_change(app);
  set_state(app, windows_result_state, json::Value{{"status", "applied"}, {"request", command}});
  publish_windows(app);
}

void apply_window_layout(App& app, const json::Value& request) {
  std::optional<DockLayout> layout = layout_from_snapshot_value(value_of(request), app.runtime->registry.panels);
  if (!layout) {
    set_state(app, windows_result_state, json::Value{{"status", "failed"}, {"error", invalid_window_layout}});
    return;
  }
  end_canvas_contact(app);
  app.dock.layout = std::move(*layout);
  app.dock.held.reset();
  note_layout_change(app);
  set_state(app, windows_result_state, json::Value{{"status", "applied"}, {"operation", "layout"}});
  publish_windows(app);
}

void drop_window_group(App& app, const json::Value& request) {
  const json::Value& value = value_of(request);
  const PanelTable& panels = app.runtime->registry.panels;
  const auto panel_tab = [&](std::string_view key) -> std::optional<std::pair<std::string, PanelTab>> {
    if (!value.is_object()) return std::nullopt;
    const auto member = value.find(key);
    if (member == value.end() || !member->is_string()) return std::nullopt;
    const auto found = panels.find(member->get_ref<const std::string&>());
    if (found == panels.end()) return std::nullopt;
    return std::pair{found->first, panel_tab_for_definition(found->second)};
  };
  const auto source = panel_tab("panel");
  const auto location = source ? find_tab(app.dock.layout, source->second) : std::nullopt;
  if (!location || location->surface == 0) {
    set_state(app, windows_drop_state, json::Value{{"status", "no_source"}});
    return;
  }
  const std::int64_t x = value["x"].is_number_integer() ? value["x"].get<std::int64_t>() : 0;
  const std::int64_t y = value["y"].is_number_integer() ? value["y"].get<std::int64_t>() : 0;
  // Hit-testing the point against windows comes with the native windows;
  // until then only a drop onto a named panel resolves.
  const auto target = panel_tab("target");
  if (!target) {
    set_state(app, windows_drop_state,
              json::Value{{"status", "no_target"},
                          {"point", json::Value::array({x, y})},
                          {"host_point", nullptr},
                          {"host_scale", nullptr},
                          {"hit_host", false},
                          {"hit_present", false}});
    return;
  }
  json::Value arguments{{"panel", source->first}, {"operation", "tab"}, {"scope", "tabs"}, {"target", target->first}};
  set_state(app, windows_drop_state, json::Value{{"status", "resolved"}, {"command", arguments}});
  run_desktop_action(app, "window.command", std::move(arguments));
  app.environment.main_window.repaints().request_repaint();
}

}  // namespace tavelu::desktop
