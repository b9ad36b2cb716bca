/*
 * Answers the workbench operations by changing session state, queueing a presentation request for
 * the desktop, or refusing. A dispatch first passes check_dispatch_arguments, which the planning
 * reader calls too. The fill and reference ids then change session state only, while the remaining
 * ids go through queue_dispatch, which stores a state entry and pushes a request. The selection
 * toggles and the workspace capture take their own paths and need a desktop. Dispatch state is
 * kept in session.state_entries under the dispatch id, and replies read it back after the write.
 */
#include "application/workbench/workbench_actions.h"

#include <cmath>
#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "application/workbench/capture_destination.h"
#include "application/workbench/presentation.h"
#include "application/workbench/sampling_state.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "configuration/movement_preferences.h"
#include "configuration/selection_sampling.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::application {

namespace {

using Op = Operation;

ActionError sampling_controls_unavailable() {
  return new_action_error("ui_unavailable",
                          "Desktop sampling controls require a window. Pass sample_layer_id directly to layer.fill or "
                          "selection.wand.");
}
ActionError selection_gestures_unavailable() {
  return new_action_error("ui_unavailable",
                          "Selection gesture tools require the desktop; use selection.shape for headless editing");
}
ActionError move_controls_unavailable() {
  return new_action_error("ui_unavailable",
                          "Move controls require the desktop; use canvas.move or canvas.nudge for headless editing");
}
ActionError transform_controls_unavailable() {
  return new_action_error("ui_unavailable",
                          "Free Transform controls require the desktop; use canvas.transform for headless editing");
}
ActionError group_controls_unavailable() {
  return new_action_error("ui_unavailable",
                          "Group property controls require the desktop; use group.query and group.set for headless "
                          "editing");
}

Status desktop_only(const PaintingSession& session, ActionError (*refusal)()) {
  if (!is_desktop(session)) return fail(refusal());
  return {};
}

// A missing or non-string id becomes an empty string, which matches none of the named ids.
std::string dispatch_id(const json::Value& args) {
  const auto id = args.find("id");
  return id != args.end() && id->is_string() ? id->get<std::string>() : std::string();
}

// A missing value and an explicit null are the same from here on: a fill switch without a value is
// refused as not boolean.
json::Value dispatch_value(const json::Value& args) {
  const auto value = args.find("value");
  return value != args.end() ? *value : json::Value(nullptr);
}

// The group id of a group inspection: an integer 1..4294967295.
std::optional<std::uint32_t> group_id_of(const json::Value& value) {
  const auto id = json_value_as_u32(value);
  if (!id || *id == 0) return std::nullopt;
  return id;
}

bool starts_selection_gesture(const json::Value& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  // The prefix has 10 characters, so "selection_" itself passes and "selection", with 9, does not.
  return text.size() >= 10 && text.starts_with("selection_");
}

// The state entry's value after a dispatch, null when there is none.
json::Value state_after(const PaintingSession& session, const std::string& id) {
  const auto found = session.state_entries.find(id);
  return found != session.state_entries.end() ? found->second : json::Value(nullptr);
}

// Reads the entry back instead of echoing the argument, so the caller sees the stored form, or
// null when the id has no entry.
json::Value dispatch_reply(const PaintingSession& session, const std::string& id) {
  return json::Value{{"id", id}, {"value", state_after(session, id)}};
}

// The value a dispatch of the fill, reference or gesture ids must carry.
Status check_fill_switch(const json::Value& value) {
  if (!value.is_boolean()) return fail(invalid_arguments_error("The fill switch must be a boolean"));
  return {};
}

// Two stages with different errors: the reader rejects a wrong shape, then the bounds check
// rejects options that were read but lie out of range.
Result<FillOptions> checked_fill_options(const json::Value& value) {
  auto options = fill_options_from_value(value);
  if (!options.ok()) return fail(action_error_from_json_error(std::move(options).error()));
  if (!fill_options_within_bounds(*options)) return fail(invalid_arguments_error("Invalid fill options"));
  return std::move(options).value();
}

// The parsed preferences serve the checks alone and are dropped; dispatch queues the value as
// given.
Status checked_movement_options(const json::Value& value) {
  auto preferences = configuration::movement_preferences_from_value(value);
  if (!preferences.ok()) return fail(invalid_arguments_error(std::move(preferences).error()));
  auto steps = configuration::validate_movement_steps(preferences->step, preferences->large_step);
  if (!steps.ok()) return fail(invalid_arguments_error(std::move(steps).error()));
  return {};
}

// A queued id: room, the state entry, the request, the trim.
Result<json::Value> queue_dispatch(PaintingSession& session, const std::string& id, json::Value state,
                                   json::Value request) {
  // Must come first: with no room left, the state entry must stay as it was, or the session would
  // show a value for which no request was queued.
  TAVELU_TRY(check_presentation_room(session));
  session.state_entries[id] = std::move(state);
  push_presentation_request(session, std::move(request));
  return dispatch_reply(session, id);
}

// Repeats the checks even if planning has made them, because the branches below dereference
// optionals on the strength of them.
Result<json::Value> dispatch(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_dispatch_arguments(session, args));
  const std::string id = dispatch_id(args);
  const json::Value value = dispatch_value(args);
  if (id == "fill.behind" || id == "fill.follow_ends") {
    session.state_entries[id] = value;
    return dispatch_reply(session, id);
  }
  if (id == "fill.options") {
    // Parsed again to get the options themselves; the entry is rebuilt from them and is not the
    // caller's JSON.
    auto options = checked_fill_options(value);
    if (!options.ok()) return fail(std::move(options).error());
    session.state_entries[id] = fill_options_to_value(*options);
    return dispatch_reply(session, id);
  }
  if (id == "painting.reference") {
    if (value == "clear") {
      clear_painting_reference_state(session);
      return dispatch_reply(session, id);
    }
    const engine::Document& document = session.document;
    // After "clear" and "active", the argument check lets only a nonzero u32 get this far, so the
    // optional holds a value. "active" becomes the id of the layer active now: with active at 2
    // and records[2].id at 17, the reference is set to 17.
    const std::uint64_t layer_id =
        value == "active" ? document.layers.records[document.layers.active].id : *json_value_as_u32(value);
    // Resolved only to learn whether the layer can be used; the index is dropped. This precedes
    // the state change, so a refused layer leaves the earlier reference in place.
    auto index = engine::resolve_reference_layer(document, layer_id, false);
    if (!index.ok()) return fail(std::move(index).error());
    set_painting_reference_state(session, layer_id);
    return dispatch_reply(session, id);
  }
  if (id == "group.inspect") {
    const std::uint32_t group = *group_id_of(value);
    // The layer list is not used: collecting it tests the group id against the document, which the
    // argument check does not do.
    auto layers = engine::collect_group_layer_ids(session.document, group);
    if (!layers.ok()) return fail(make_action_error("invalid_group", std::move(layers).error()));
    // Starts as a copy of the arguments, so their other members travel along. The value becomes
    // the checked number, and the identity records which document the request was made for.
    json::Value request = args;
    request["value"] = group;
    request["document_identity"] = session.document.identity;
    return queue_dispatch(session, id, group, std::move(request));
  }
  return queue_dispatch(session, id, value, args);
}

// Selection display toggles: outline <-> overlay, outline <-> hidden.
Result<json::Value> toggle_selection_display(PaintingSession& session, Op operation) {
  if (!is_desktop(session))
    return fail(new_action_error("ui_unavailable",
                                 "Selection display requires a desktop window. Use selection.read for coverage."));
  // An open history group counts as a stroke too, even when no contact is active.
  if (session.contact.active() || session.document.history.open_group)
    return fail(new_action_error("stroke_active", "Lift the pen before changing the selection display."));
  if (session.document.selection.current == nullptr)
    return fail(new_action_error("selection_empty", "Make a selection first."));
  const SelectionDisplay mode = current_selection_display(session);
  SelectionDisplay next = SelectionDisplay::outline;
  // Each operation switches its own mode on from either of the other two and returns to outline
  // from its own. In overlay mode, selection_edges therefore gives hidden, not outline.
  if (operation == Op::selection_overlay) {
    next = mode == SelectionDisplay::overlay ? SelectionDisplay::outline : SelectionDisplay::overlay;
  } else {
    next = mode == SelectionDisplay::hidden ? SelectionDisplay::outline : SelectionDisplay::hidden;
  }
  store_selection_display(session, next);
  return json::Value{{"mode", selection_display_to_value(next)}};
}

Result<json::Value> capture_workspace(PaintingSession& session, const json::Value& args) {
  if (!is_desktop(session)) return fail(new_action_error("ui_unavailable", "Workspace capture requires the desktop"));
  // Checked before request_capture, so that no capture is requested when its presentation request
  // could not be queued.
  TAVELU_TRY(check_presentation_room(session));
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  // Relies on read_path_argument having passed, since get_ref needs a string. The request and the
  // reply carry the path as the caller wrote it.
  const std::string& text = args["path"].get_ref<const std::string&>();
  auto id = request_capture(session, std::nullopt, text);
  if (!id.ok()) return fail(std::move(id).error());
  push_presentation_request(session, json::Value{{"id", "screenshot"}, {"value", text}, {"request_id", *id}});
  return json::Value{{"queued", true}, {"path", text}, {"request_id", *id}};
}

}  // namespace

// Any check removed here must move into dispatch, which relies on the value's form. An id without
// a branch passes and is queued by dispatch.
Status check_dispatch_arguments(const PaintingSession& session, const json::Value& args) {
  const std::string id = dispatch_id(args);
  const json::Value value = dispatch_value(args);
  if (id == "fill.behind" || id == "fill.follow_ends") {
    TAVELU_TRY(desktop_only(session, sampling_controls_unavailable));
    return check_fill_switch(value);
  }
  if (id == "fill.options") {
    TAVELU_TRY(desktop_only(session, sampling_controls_unavailable));
    auto options = checked_fill_options(value);
    if (!options.ok()) return fail(std::move(options).error());
    return {};
  }
  if (id == "painting.reference") {
    TAVELU_TRY(desktop_only(session, sampling_controls_unavailable));
    if (value == "active" || value == "clear") return {};
    // Only the form of the id is checked here; dispatch resolves the layer against the document.
    const auto layer = json_value_as_u32(value);
    if (!layer || *layer == 0) return fail(invalid_arguments_error("Invalid reference layer ID"));
    return {};
  }
  // The toggles refuse during a contact or without a selection; a dispatch that wrote this entry
  // would go past both conditions.
  if (id == "selection.display")
    return fail(invalid_arguments_error("Use the selection display commands to change the preview."));
  if (id == "selection.combine") return desktop_only(session, selection_gestures_unavailable);
  if (id == "selection.options") {
    TAVELU_TRY(desktop_only(session, selection_gestures_unavailable));
    auto sampling = configuration::selection_sampling_from_value(value);
    if (!sampling.ok()) return fail(invalid_arguments_error(std::move(sampling).error()));
    return {};
  }
  if (id == "painting.mode") {
    // A mode other than these passes without a desktop.
    if (value == "move") return desktop_only(session, move_controls_unavailable);
    if (starts_selection_gesture(value)) return desktop_only(session, selection_gestures_unavailable);
    return {};
  }
  if (id == "movement.options") {
    TAVELU_TRY(desktop_only(session, move_controls_unavailable));
    return checked_movement_options(value);
  }
  if (id == "transform.open") return desktop_only(session, transform_controls_unavailable);
  if (id == "transform.parameters") {
    TAVELU_TRY(desktop_only(session, transform_controls_unavailable));
    // The transform reader's own checks, then the bounds of the controls,
    // as a request would meet them.
    auto parameters = engine::read_value<engine::TransformParameters>(value);
    if (!parameters.ok()) return fail(action_error_from_json_error(std::move(parameters).error()));
    // The bounds span the whole document: 0, 0, 800, 600 for one of 800 by 600. The matrix is
    // computed for its errors alone and then dropped.
    const engine::SourceBounds canvas{0, 0, session.document.width, session.document.height};
    auto matrix = engine::transform_matrix_from_parameters(*parameters, canvas);
    if (!matrix.ok()) return fail(invalid_arguments_error(std::move(matrix).error()));
    return {};
  }
  if (id == "group.inspect") {
    // The id is judged before the desktop, unlike in the fill and transform branches, so a bad
    // group id gives invalid_group in a headless session too.
    if (!group_id_of(value)) return fail(new_action_error("invalid_group", "A valid group ID is required"));
    return desktop_only(session, group_controls_unavailable);
  }
  return {};
}

// Repeats the handlers' desktop checks, so planning refuses with the same error. Contact and
// selection are left to the handler, since they can change between planning and running.
Status read_workbench_arguments(const PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::ui: return check_dispatch_arguments(session, args);
    case Op::selection_overlay:
    case Op::selection_edges:
      if (!is_desktop(session))
        return fail(new_action_error("ui_unavailable",
                                     "Selection display requires a desktop window. Use selection.read for coverage."));
      return {};
    case Op::capture_workspace:
      if (!is_desktop(session)) return fail(new_action_error("ui_unavailable", "Workspace capture requires the desktop"));
      return {};
    default: return {};
  }
}

// The cases must agree with the operations that the route table sends here; one that is missing
// ends in the internal error.
Result<json::Value> handle_workbench_action(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::ui: return dispatch(session, args);
    case Op::selection_overlay:
    case Op::selection_edges: return toggle_selection_display(session, operation);
    case Op::capture_workspace: return capture_workspace(session, args);
    case Op::settings_read: return read_settings_action(session, args);
    case Op::settings_write: return update_settings_action(session, args);
    default: return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
