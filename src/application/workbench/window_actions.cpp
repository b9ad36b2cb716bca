/*
 * Checks window and workspace requests, notes them in session.state_entries and hands them to the
 * desktop through push_presentation_request. Nothing is carried out here, which is why the replies
 * say applied is false. read_window_arguments runs the argument checks without changing the
 * session, and handle_window_action runs them again before acting, so a refusal comes before any
 * state entry is written. Commands and layouts share the windows.request and windows.result
 * entries, where the later one replaces the earlier, while drops and named workspaces have their
 * own. window_state and workspace_list read these entries back.
 */
#include "application/workbench/window_actions.h"

#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "application/workbench/capture_destination.h"
#include "application/workbench/drawing_performance_report.h"
#include "application/workbench/presentation.h"
#include "application/workbench/workspace_names.h"
#include "common/action_error_json.h"
#include "common/arguments.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Compared with the length of the layout's JSON text, not its size in memory; a text of exactly
// this length is still accepted.
constexpr std::size_t max_layout_bytes = 1048576;

// A missing member and one that is not a string look the same to callers. Where the difference
// matters, as with an optional target, has_member is asked first.
std::string text_member(const json::Value& args, std::string_view key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool has_member(const json::Value& args, std::string_view key) { return args.contains(key); }

// Without a registry no panel counts as known, so requests that name a panel are refused instead
// of dereferencing null.
bool panel_registered(const PaintingSession& session, std::string_view id) {
  return session.registry != nullptr && session.registry->has_panel(id);
}

Status check_panel(const PaintingSession& session, const json::Value& args) {
  const std::string panel = text_member(args, "panel");
  if (!panel_registered(session, panel)) return fail(make_action_error("unknown_window", panel));
  return {};
}

// A target is optional except for the tab operation. When given, it must be a registered panel
// other than the one being moved: docking a panel onto itself gives invalid_window_target, the
// same code as an unknown target.
Status check_command_target(const PaintingSession& session, const json::Value& args) {
  if (has_member(args, "target")) {
    const std::string target = text_member(args, "target");
    if (target == text_member(args, "panel") || !panel_registered(session, target))
      return fail(make_action_error("invalid_window_target", target));
  } else if (text_member(args, "operation") == "tab") {
    return fail(new_action_error("invalid_window_target", "Tab grouping requires a target window"));
  }
  return {};
}

// Looser than check_command_target: a drop may name the panel itself as its target, and an
// unregistered target is reported as unknown_window.
Status check_drop_target(const PaintingSession& session, const json::Value& args) {
  if (!has_member(args, "target")) return {};
  const std::string target = text_member(args, "target");
  if (!panel_registered(session, target)) return fail(make_action_error("unknown_window", target));
  return {};
}

// A missing layout is measured as null and passes, matching window_layout, which queues null in
// that case. A layout that cannot be written as text is refused with the writer's own error.
Status check_layout_size(const json::Value& args) {
  const auto layout = args.find("layout");
  auto text = json::to_text(layout != args.end() ? *layout : json::Value(nullptr));
  if (!text.ok()) return fail(action_error_from_json_error(std::move(text).error()));
  if (text->size() > max_layout_bytes) return fail(new_action_error("layout_limit", "Window layout exceeds 1 MB"));
  return {};
}

Status check_workspace_name(const json::Value& args) {
  if (!is_valid_workspace_layout_name(text_member(args, "name")))
    return fail(new_action_error("invalid_workspace_name",
                                 "Use 1-64 characters without surrounding whitespace or control characters"));
  return {};
}

// Null stands for an entry that was never recorded, so reports keep the same set of keys in every
// session.
json::Value state_or_null(const PaintingSession& session, std::string_view id) {
  const auto found = session.state_entries.find(id);
  return found != session.state_entries.end() ? found->second : json::Value(nullptr);
}

void set_state(PaintingSession& session, std::string_view id, json::Value value) {
  session.state_entries[std::string(id)] = std::move(value);
}

// Serves queued requests too: the queued flag tells whether the desktop will get the request, and
// applied stays false because the reply is built before the frame has acted.
json::Value unqueued_reply(const PaintingSession& session, bool queued) {
  return json::Value{{"queued", queued}, {"applied", false}, {"runtime", session.client_name}};
}

// The request and its status are recorded even outside the desktop session, where nothing is
// queued; the status from presentation_status and the queued flag in the reply tell the two cases
// apart.
Result<json::Value> window_command(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_presentation_room(session));
  TAVELU_TRY(check_panel(session, args));
  TAVELU_TRY(check_command_target(session, args));
  set_state(session, "windows.request", args);
  const bool queued = is_desktop(session);
  if (queued) push_presentation_request(session, json::Value{{"id", "window.command"}, {"value", args}});
  set_state(session, "windows.result", json::Value{{"status", presentation_status(session)}, {"request", args}});
  json::Value reply = unqueued_reply(session, queued);
  reply["request"] = args;
  return reply;
}

Result<json::Value> window_layout(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_presentation_room(session));
  TAVELU_TRY(check_layout_size(args));
  const bool queued = is_desktop(session);
  if (queued) {
    const auto layout = args.find("layout");
    push_presentation_request(session, json::Value{{"id", "window.layout"},
                                                   {"value", layout != args.end() ? *layout : json::Value(nullptr)}});
  }
  // Records the kind of request but not the layout itself, which may be up to the size limit and
  // would otherwise be repeated in each window_state reply.
  set_state(session, "windows.request", json::Value{{"operation", "layout"}});
  set_state(session, "windows.result", json::Value{{"status", presentation_status(session)}});
  return unqueued_reply(session, queued);
}

Result<json::Value> window_drop(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_presentation_room(session));
  TAVELU_TRY(check_panel(session, args));
  TAVELU_TRY(check_drop_target(session, args));
  // Kept apart from windows.request and windows.result, so a drop does not overwrite the report of
  // the last command or layout.
  set_state(session, "windows.drop", json::Value{{"status", presentation_status(session)}});
  const bool queued = is_desktop(session);
  if (queued) push_presentation_request(session, json::Value{{"id", "window.drop"}, {"value", args}});
  return unqueued_reply(session, queued);
}

// The order of checks decides what a caller sees. A bad name, or a switch while a contact is
// active, is refused in any session. Outside the desktop the reply is then a success with the
// status presentation_unavailable, leaving workspaces.result as it was, and only a desktop session
// goes on to need room in the queue.
Result<json::Value> named_workspace(PaintingSession& session, Op operation, const json::Value& args) {
  TAVELU_TRY(check_workspace_name(args));
  if (operation == Op::workspace_switch && session.contact.active())
    return fail(new_action_error("stroke_active", std::string(switch_during_contact)));
  if (!is_desktop(session)) {
    json::Value reply = unqueued_reply(session, false);
    reply["status"] = "presentation_unavailable";
    return reply;
  }
  TAVELU_TRY(check_presentation_room(session));
  // Any operation other than save and switch becomes delete, so callers must pass only the three
  // named-workspace operations, as handle_window_action does.
  const std::string_view word = operation == Op::workspace_save     ? "save"
                                : operation == Op::workspace_switch ? "switch"
                                                                    : "delete";
  push_presentation_request(session,
                            json::Value{{"id", "workspace.named"}, {"operation", word}, {"value", args}});
  set_state(session, "workspaces.result",
            json::Value{{"status", "queued"}, {"operation", word}, {"name", text_member(args, "name")}});
  return unqueued_reply(session, true);
}

json::Value workspace_list(const PaintingSession& session) {
  return json::Value{{"runtime", session.client_name},
                     {"available", is_desktop(session)},
                     {"actual", state_or_null(session, "workspaces.actual")},
                     {"last_result", state_or_null(session, "workspaces.result")}};
}

json::Value window_state(const PaintingSession& session) {
  json::Value captures = capture_requests_to_json(session.captures);
  // Copied out because the whole captures object is moved into the reply below. When there is no
  // last capture in it, the windows.capture entry is used instead.
  json::Value last_capture = captures["last"];
  if (last_capture.is_null()) last_capture = state_or_null(session, "windows.capture");
  // True only in a desktop session that has stored diagnostics, whereas the diagnostics member
  // below depends on the stored value alone.
  const bool diagnostics = is_desktop(session) && session.desktop_diagnostics.has_value();
  return json::Value{
      {"runtime", session.client_name},
      {"panels", session.registry != nullptr ? session.registry->panels_json() : json::Value::array()},
      {"actual", state_or_null(session, "windows.actual")},
      {"last_drop", state_or_null(session, "windows.drop")},
      {"last_capture", std::move(last_capture)},
      {"capture_requests", std::move(captures)},
      {"last_request", state_or_null(session, "windows.request")},
      {"last_result", state_or_null(session, "windows.result")},
      {"diagnostics_available", diagnostics},
      {"diagnostics", session.desktop_diagnostics ? *session.desktop_diagnostics : json::Value(nullptr)},
      {"drawing_performance", drawing_performance_report(session)},
  };
}

// Outside the desktop session it returns before the path is read, so a bad path is reported only
// where a capture could be queued. The parsed path serves as a check; the text passed on is the
// caller's own.
Result<json::Value> window_capture(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_presentation_room(session));
  TAVELU_TRY(check_panel(session, args));
  if (!is_desktop(session)) return unqueued_reply(session, false);
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  const std::string panel = text_member(args, "panel");
  // Registered before it is queued, because the id goes into both the queued value and the reply,
  // letting a caller match the outcome to this request. If registration fails, nothing is queued.
  auto id = request_capture(session, panel, args["path"].get_ref<const std::string&>());
  if (!id.ok()) return fail(std::move(id).error());
  json::Value value = args;
  value["request_id"] = *id;
  push_presentation_request(session, json::Value{{"id", "window.capture"}, {"value", std::move(value)}});
  json::Value reply = unqueued_reply(session, true);
  reply["request_id"] = *id;
  return reply;
}

}  // namespace

// Passing here does not promise success: room in the queue, the contact check for a workspace
// switch and the capture path are examined only when the action runs. Operations without arguments
// to check pass.
Status read_window_arguments(const PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::window_command:
      TAVELU_TRY(check_panel(session, args));
      return check_command_target(session, args);
    case Op::window_layout: return check_layout_size(args);
    case Op::window_drop:
      TAVELU_TRY(check_panel(session, args));
      return check_drop_target(session, args);
    case Op::workspace_save:
    case Op::workspace_switch:
    case Op::workspace_delete: return check_workspace_name(args);
    case Op::window_capture: return check_panel(session, args);
    default: return {};
  }
}

// Each operation listed in read_window_arguments needs a case here as well; one without a case
// ends in the internal error.
Result<json::Value> handle_window_action(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::window_command: return window_command(session, args);
    case Op::window_state: return window_state(session);
    case Op::window_layout: return window_layout(session, args);
    case Op::workspace_save:
    case Op::workspace_switch:
    case Op::workspace_delete: return named_workspace(session, operation, args);
    case Op::workspace_list: return workspace_list(session);
    case Op::window_capture: return window_capture(session, args);
    case Op::window_drop: return window_drop(session, args);
    default: return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
