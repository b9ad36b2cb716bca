/*
 * Switches, saves and deletes named workspace layouts in two steps. plan_named_layout checks the
 * request against a set of facts and builds the changed record without touching the app;
 * perform_named_layout gathers those facts, writes the result to the layout file and only then
 * updates the dock. A failure in either step leaves the dock and its records as they were. Both
 * outcomes are stored in the session's workspaces_result_state entry, and a failure also goes to
 * the status line.
 */
#include "desktop/windows/named_layouts.h"

#include <utility>

#include "application/session/painting_session.h"
#include "application/workbench/workspace_names.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/update.h"
#include "desktop/docking/layout_text.h"
#include "desktop/windows/native/native_windows.h"
#include "desktop/windows/snapshot_layout.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// The result points into `value`, so it lasts only as long as that object does. Null covers a
// value that is no object, a missing name and a name that is not a string.
const std::string* name_of(const json::Value& value) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find("name");
  return found != value.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

bool replace_asked(const json::Value& value) {
  if (!value.is_object()) return false;
  const auto found = value.find("replace");
  // Only a boolean true counts; the number 1 or the string "true" is taken as no.
  return found != value.end() && found->is_boolean() && found->get<bool>();
}

bool canvas_busy(const App& app) {
  const CanvasInputState& input = app.canvas.input;
  return input.contact || input.stroke || input.pen_contact || input.contact_button != no_contact_button ||
         input.selection_shape || input.movement || input.gradient.active || app.actions.placement;
}

bool switch_blocked(const App& app) {
  const application::PaintingSession& session = app.session();
  // An idle contact is not enough: entries still in the released list also block the switch.
  if (!session.contact.idle() || !session.contact.released.empty()) return true;
  const OpenDialogs& dialogs = app.actions.dialogs;
  // An open free transform blocks only once its parameters differ from the snapshot; an untouched
  // one does not.
  if (dialogs.free_transform && !(dialogs.free_transform->parameters == dialogs.free_transform->parameter_snapshot))
    return true;
  if (dialogs.liquify && liquify_has_unapplied_work(*dialogs.liquify)) return true;
  return canvas_busy(app) || app.dock.dragged_window.has_value() || native_window_moving(app);
}

}  // namespace

Result<NamedLayoutChange, std::string> plan_named_layout(const NamedLayoutFacts& facts, std::string_view operation,
                                                         const json::Value& value) {
  if (facts.preview_capture) return fail(std::string(named_layouts_during_preview));
  const std::string* name = name_of(value);
  if (name == nullptr) return fail(std::string(missing_workspace_name));
  if (!application::is_valid_workspace_layout_name(*name)) return fail(std::string(invalid_workspace_name));
  // Works on a copy of the saved layouts, so a later failure leaves no half-made change behind.
  NamedLayoutChange change{facts.layouts, json::Value(), std::nullopt};
  // Taken for every operation, since the caller writes a snapshot beside the record each time. If
  // the current layout cannot be captured, even a delete fails.
  auto snapshot = snapshot_workspace_layout(facts.current, facts.panels);
  if (!snapshot) return fail(std::move(snapshot).error());
  change.snapshot = std::move(snapshot).value();
  WorkspaceLayouts& record = change.layouts;
  if (operation == "switch") {
    // Only a switch is refused here, as it alone replaces the dock's layout; save and delete go
    // ahead.
    if (facts.switch_blocked) return fail(std::string(application::switch_during_contact));
    const auto saved = record.layouts.find(*name);
    if (saved == record.layouts.end()) return fail(std::string(saved_layout_not_found));
    auto text = json::to_text(saved->second);
    // A saved layout that cannot be turned into text and one that cannot be read back both end as
    // an invalid saved layout.
    std::optional<DockLayout> layout = text ? layout_from_snapshot_text(*text, facts.panels) : std::nullopt;
    if (!layout) return fail(std::string(invalid_saved_layout));
    // Captured again from the layout just read, not copied from the saved value, so the snapshot
    // matches what the dock will hold.
    auto rendered = snapshot_workspace_layout(*layout, facts.panels);
    if (!rendered) return fail(std::move(rendered).error());
    change.snapshot = std::move(rendered).value();
    change.switched = std::move(layout);
    record.active = *name;
  } else if (operation == "delete") {
    const auto saved = record.layouts.find(*name);
    if (saved == record.layouts.end()) return fail(std::string(saved_layout_not_found));
    record.layouts.erase(saved);
    // Deleting the active layout leaves no active name; deleting another keeps the active one.
    if (record.active == *name) record.active.reset();
  } else if (operation == "save") {
    const bool exists = record.layouts.contains(*name);
    if (exists && !replace_asked(value)) return fail(std::string(workspace_name_exists));
    // The limit applies to new names only: with the record full, saving over an existing name with
    // replace set still works.
    if (!exists && record.layouts.size() >= max_named_layouts) return fail(std::string(too_many_named_layouts));
    record.layouts.insert_or_assign(*name, change.snapshot);
    record.active = *name;
  } else {
    return fail(std::string(unknown_workspace_operation));
  }
  return change;
}

void perform_named_layout(App& app, const json::Value& request) {
  const auto operation_member = request.find("operation");
  const std::string operation = operation_member != request.end() && operation_member->is_string()
                                    ? operation_member->get<std::string>()
                                    : std::string();
  const auto value_member = request.find("value");
  const json::Value value = value_member != request.end() ? *value_member : json::Value();
  // A held layout takes precedence over dock.layout as the current one, both for saving and for
  // the text written below.
  const DockLayout& current = app.dock.held ? *app.dock.held : app.dock.layout;
  const NamedLayoutFacts facts{app.dock.layouts, current, app.runtime->registry.panels,
                               app.captures.preview.has_value(), switch_blocked(app)};

  auto change = plan_named_layout(facts, operation, value);
  // Starts as an empty failure and is filled in only if planning succeeded; otherwise the message
  // comes from `change`.
  Result<std::string, i18n::ComposedText> text = fail(i18n::ComposedText());
  if (change) {
    auto layout_text = dock_layout_to_json_text(change->switched ? *change->switched : current);
    if (!layout_text) {
      text = fail(std::move(layout_text).error());
    } else if (auto written =
                   write_workspace_layouts_file(change->layouts, change->snapshot, app.locations.dock_layout_file);
               !written) {
      text = fail(std::move(written).error());
    } else {
      text = std::move(layout_text).value();
    }
  }
  application::PaintingSession& session = app.session();
  if (!change || !text) {
    const i18n::ComposedText message = !change ? i18n::ComposedText(change.error()) : text.error();
    // The name as the request carried it, whatever its type.
    json::Value name(nullptr);
    if (value.is_object())
      if (const auto member = value.find("name"); member != value.end()) name = *member;
    session.state_entries[std::string(workspaces_result_state)] =
        json::Value{{"status", "failed"}, {"operation", operation}, {"name", std::move(name)}, {"error", message.text()}};
    app.status_text = message;
    app.environment.main_window.repaints().request_repaint();
    return;
  }
  // Cannot be null here: planning has already refused a request without a string name.
  const std::string name = *name_of(value);
  app.dock.layouts = std::move(change->layouts);
  // The record and the watch get the same text and the change time is cleared, so the watch does
  // not hold on to the earlier layout.
  app.dock.layouts.current_text = *text;
  app.layout_watch.dock_snapshot = *text;
  app.layout_watch.dock_snapshot_changed_at.reset();
  if (change->switched) {
    app.dock.layout = std::move(*change->switched);
    // A held layout left in place would still count as the current one in the next request, ahead
    // of the layout just switched to.
    app.dock.held.reset();
    publish_windows(app);
  }
  publish_workspaces_state(app);
  session.state_entries[std::string(workspaces_result_state)] =
      json::Value{{"status", "applied"}, {"operation", operation}, {"name", name}};
  app.environment.main_window.repaints().request_repaint();
}

}  // namespace tavelu::desktop
