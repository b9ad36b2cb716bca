/*
 * Carries out window requests by changing the App's dock state and recording the outcome as a
 * session state entry. A command or layout is first turned into a complete plan or layout, and the
 * stored one is replaced after that succeeds. Pointer and pen activity is reset before the
 * replacement, because it refers to the old arrangement. A drop is resolved to a floating surface
 * and a screen point, then handed on.
 */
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
#include "desktop/windows/command_values.h"
#include "desktop/windows/embedded_floats.h"
#include "desktop/windows/group_drops.h"
#include "desktop/windows/snapshot_layout.h"
#include "desktop/windows/window_command_plan.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// The result refers into `request` or to a static empty value, so it must not outlive the request.
const json::Value& value_of(const json::Value& request) {
  static const json::Value none;
  const auto found = request.find("value");
  return found != request.end() ? *found : none;
}

void set_state(App& app, std::string_view key, json::Value value) {
  app.session().state_entries[std::string(key)] = std::move(value);
}

void note_layout_change(App& app) { app.layout_watch.dock_snapshot_changed_at = app.clock().now(); }

// To the window of a floating surface; a float drawn inside the main window
// has none to take it.
void send_viewport_order(App& app, const ViewportOrder& order) {
  // Both lookups are made afresh for each order; if either finds nothing, the order is dropped
  // without an error.
  const auto found = app.dock.native.windows.find(order.surface);
  if (found == app.dock.native.windows.end()) return;
  windowing::NativeWindow* window = app.environment.windows.find_window(found->second.handle);
  if (window == nullptr) return;
  switch (order.command) {
    case ViewportCommand::minimize: window->minimise(); break;
    case ViewportCommand::maximize: window->maximise(); break;
    case ViewportCommand::unminimize:
      // restore() serves both undo orders, so the state is tested first: unminimize sent to a
      // window that is merely maximised must not shrink it.
      if (window->minimised()) window->restore();
      break;
    case ViewportCommand::unmaximize:
      if (window->maximised()) window->restore();
      break;
    case ViewportCommand::focus: window->focus(); break;
  }
  window->repaints().request_repaint();
}

}  // namespace

void reset_window_interaction(App& app) {
  CanvasInputState& input = app.canvas.input;
  input.brush_adjust.phase = BrushAdjustPhase::none;
  app.actions.placement.reset();
  end_canvas_contact(app);
  input.pen_contact = false;
  input.pen_hover.reset();
  input.mouse_hover.reset();
  // Samples already collected and reports still queued are separate stores. Both are emptied, or
  // input made against the old layout would remain; the loop does the same for the other surfaces.
  app.window_bridge.pen_samples.clear();
  if (app.window_bridge.pen_queue) app.window_bridge.pen_queue->discard();
  for (auto& [surface, pen] : app.dock.native.pens)
    if (pen.queue) pen.queue->discard();
}

void perform_window_command(App& app, const json::Value& request) {
  const json::Value& command = value_of(request);
  // `held` points into app.dock.held, so the plan has to be finished before that optional is reset
  // or replaced below.
  const WindowCommandFacts facts{app.dock.layout, app.dock.held ? &*app.dock.held : nullptr,
                                 app.runtime->registry.panels, app.settings.ui.toolbox_height,
                                 app.dock.native_windows, float_placement_settings(app)};
  WindowCommandPlan plan = plan_window_command(facts, command);
  // Comes before the failure test, so a failing plan can ask for the interruption too, and before
  // the layout is swapped.
  if (plan.interrupt_canvas) reset_window_interaction(app);
  // A failed plan changes neither layout and sends no viewport order; the message goes to the
  // status line and the result entry.
  if (plan.failure) {
    app.status_text = *plan.failure;
    set_state(app, windows_result_state, json::Value{{"status", "failed"}, {"error", *plan.failure}, {"request", command}});
    publish_windows(app);
    return;
  }
  if (plan.live) app.dock.layout = std::move(*plan.live);
  // A change of `keep` matches neither test and leaves the held layout as it is.
  if (plan.held_change == HeldLayoutChange::drop) app.dock.held.reset();
  if (plan.held_change == HeldLayoutChange::replace) app.dock.held = std::move(plan.held);
  for (const ViewportOrder& order : plan.viewport_orders) send_viewport_order(app, order);
  if (plan.canvas_moved) {
    // These rectangles describe where the canvas was before the move, so they are emptied rather
    // than kept as a stale position.
    app.canvas.placement.canvas = nothing_rect();
    app.canvas.placement.image = nothing_rect();
  }
  if (plan.dragged) app.dock.dragged_window = plan.dragged;
  if (plan.layout_changed) note_layout_change(app);
  set_state(app, windows_result_state, json::Value{{"status", "applied"}, {"request", command}});
  publish_windows(app);
}

void apply_window_layout(App& app, const json::Value& request) {
  // Parsed before anything is touched: an invalid snapshot leaves the layout, the held layout and
  // a stroke in progress alone.
  std::optional<DockLayout> layout = layout_from_snapshot_value(value_of(request), app.runtime->registry.panels);
  if (!layout) {
    set_state(app, windows_result_state, json::Value{{"status", "failed"}, {"error", invalid_window_layout}});
    return;
  }
  reset_window_interaction(app);
  app.dock.layout = std::move(*layout);
  // A held layout belongs to the arrangement just replaced.
  app.dock.held.reset();
  note_layout_change(app);
  set_state(app, windows_result_state, json::Value{{"status", "applied"}, {"operation", "layout"}});
  publish_windows(app);
}

void drop_window_group(App& app, const json::Value& request) {
  const json::Value& value = value_of(request);
  const PanelTable& panels = app.runtime->registry.panels;
  // Gives none both for an absent id and for one that is not registered, so the callers below need
  // a single test.
  const auto panel_tab = [&](std::string_view key) -> std::optional<PanelTab> {
    const std::string* id = string_member(value, key);
    return id != nullptr ? registered_tab(panels, *id) : std::nullopt;
  };
  const auto source = panel_tab("panel");
  const auto location = source ? find_tab(app.dock.layout, *source) : std::nullopt;
  // Surface 0 is the main window, which cannot be dropped. A missing, unknown or closed panel ends
  // in the same "no_source" state.
  if (!location || location->surface == 0) {
    set_state(app, windows_drop_state, json::Value{{"status", "no_source"}});
    return;
  }
  // An absent or non-integer coordinate counts as 0, so 12.5 is read as 0 and not as 12.
  const auto coordinate = [&](std::string_view key) -> std::int64_t {
    const auto found = value.find(key);
    return found != value.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
  };
  const windowing::ScreenPoint point{static_cast<std::int32_t>(coordinate("x")),
                                     static_cast<std::int32_t>(coordinate("y"))};
  perform_group_drop(app, location->surface, point, panel_tab("target"));
}

}  // namespace tavelu::desktop
