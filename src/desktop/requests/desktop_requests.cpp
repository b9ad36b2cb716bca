/*
 * Takes the presentation requests out of the session's queue and turns them into changes of
 * desktop state. Each request is matched by its id against literal ids; the first match runs one
 * handler and returns, and an id that matches none has no effect. Handlers read their argument
 * from the "value" member and drop a request whose argument has the wrong type or word. Requests
 * tied to a document are compared with the session's document identity, so one that outlived its
 * document does nothing.
 */
#include "desktop/requests/desktop_requests.h"

#include <array>
#include <deque>
#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/frame_state.h"
#include "desktop/actions/symmetry_placement.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/actions/action_launch.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/panel_requests.h"
#include "desktop/requests/request_fields.h"
#include "desktop/requests/request_openers.h"
#include "desktop/commands/command_processor.h"
#include "desktop/requests/settings_reloads.h"
#include "desktop/windows/capture_requests.h"
#include "desktop/windows/named_layouts.h"
#include "desktop/windows/replay/replay_window.h"
#include "desktop/windows/window_requests.h"
#include "engine/edits/adjustment_edits.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/transform_parameters.h"
#include "i18n/composed_text.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// An absent "value" reads as a shared null, so callers test the type and need no separate case for
// a missing member. Otherwise the reference points into the request and lives as long as it does.
const json::Value& value_of(const json::Value& request) {
  static const json::Value none;
  const auto found = request.find("value");
  return found != request.end() ? *found : none;
}

// Null both for an absent value and for one of another type. The pointer leads into the request,
// so it must not be kept after the handler returns.
const std::string* string_value(const json::Value& request) {
  const json::Value& value = value_of(request);
  return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

void close_request(App& app, const json::Value& request) {
  // Approval needs a value of true. Without it the window is still asked to close, but
  // app.close.approved keeps what it had and no layout is saved here. The layout is saved before
  // the close is asked for.
  if (value_of(request) == true) {
    app.close.approved = true;
    save_active_workspace_layout(app);
  }
  app.environment.main_window.request_close();
}

void application_window(App& app, const json::Value& request) {
  const std::string* word = string_value(request);
  if (word == nullptr) return;
  windowing::NativeWindow& window = app.environment.main_window;
  if (*word == "minimize") {
    window.minimise();
  } else if (*word == "maximize") {
    window.maximise();
  } else if (*word == "restore") {
    window.restore();
  }
}

void command_request(App& app, const json::Value& request) {
  auto command = read_desktop_command(value_of(request));
  if (!command.ok()) {
    app.status_text = i18n::compose_text("Invalid UI Action: {}", {i18n::ComposedText(command.error())});
    return;
  }
  app.commands.queued.push_back(*command);
  // The flag is up just around the processing call, so code reached from there can tell that the
  // command came from a request. The command runs here and does not wait for the later command
  // step of the frame.
  app.requests.command_from_request = true;
  process_desktop_commands(app);
  app.requests.command_from_request = false;
}

void settings_search(App& app, const json::Value& request) {
  open_settings_window(app, keep_settings_page);
  const std::string* text = string_value(request);
  // A missing or non-string value clears the search text. The page is set after the window was
  // opened with its page kept, so a search ends on page 0 whichever page was showing.
  app.actions.settings.search = text != nullptr ? *text : std::string();
  app.settings_window.page = 0;
}

void selection_combine(App& app, const json::Value& request) {
  const std::string* word = string_value(request);
  if (word == nullptr) return;
  // The word is checked before the contact is ended, so an unknown one leaves a stroke in progress
  // alone.
  if (*word != "replace" && *word != "add" && *word != "subtract" && *word != "intersect") return;
  end_canvas_contact(app);
  app.requests.selection_combine = *word;
}

void painting_mode(App& app, const json::Value& request) {
  const std::string* word = string_value(request);
  if (word == nullptr) return;
  // The stored mode is the position in painting_mode_names: a match on the third name stores 2.
  // The order of that table therefore carries meaning, and its length must fit the 8-bit field. A
  // word not found ends the loop with nothing changed.
  for (std::size_t mode = 0; mode < std::size(painting_mode_names); ++mode) {
    if (painting_mode_names[mode] != *word) continue;
    end_canvas_contact(app);
    recall_tool_selection(app, "brush");
    app.requests.painting_mode = static_cast<std::uint8_t>(mode);
    return;
  }
}

// No pen contact in the session and no finished desktop operation whose
// records the journal writer still holds.
bool no_pending_desktop_operation(const application::PaintingSession& session) {
  return !session.contact.active() && session.contact.released.empty();
}

// The request counts while its tool is still the selected one. If it names "brush" and another
// tool has been chosen since, the mode and gestures of that other tool stay untouched.
void preset_applied(App& app, const json::Value& request) {
  const application::PaintingSession& session = app.session();
  if (!request_matches_document(request, session.document.identity)) return;
  const std::string* tool = string_value(request);
  if (tool == nullptr || *tool != session.selected_tool || !no_pending_desktop_operation(session)) return;
  app.requests.painting_mode = 0;
  CanvasInputState& input = app.canvas.input;
  // The session holds no contact at this point, so just the desktop's own gesture fields are
  // reset; a drag left in one of them would outlast the preset change. The tool state is copied
  // from the session last.
  input.gradient = GradientDrag{};
  input.selection_shape.reset();
  input.movement.reset();
  input.contact = false;
  input.contact_button = no_contact_button;
  input.pen_contact = false;
  app.actions.canvas_stroke = false;
  sync_tool_state_from_session(app);
}

// The Layers panel is brought forward and inspects the group or
// adjustment layer, when the request is for this document and the item
// still exists.
void inspect_request(App& app, const json::Value& request, bool group) {
  const engine::Document& document = app.session().document;
  if (!request_matches_document(request, document.identity)) return;
  const json::Value& value = value_of(request);
  if (!value.is_number_unsigned()) return;
  const std::uint64_t id = value.get<std::uint64_t>();
  // Here the lookup serves as an existence test and its result is thrown away. An item deleted
  // since the request was queued leaves the panel as it is.
  const bool exists = group ? engine::collect_group_layer_ids(document, id).ok() : engine::find_adjustment(document, id).ok();
  if (!exists) return;
  inspect_in_layers_panel(app, group ? ActiveItemKind::group : ActiveItemKind::adjustment, id);
}

// layer.find and layer.rename.focus: only for the state they were asked
// for, and while nothing on the canvas or in the journal holds a contact.
void text_focus_request(App& app, const json::Value& request, bool find) {
  const application::PaintingSession& session = app.session();
  // Both members must be present as well as equal, so a request without a revision is dropped too.
  if (!request_matches_document(request, session.document.identity) ||
      !request_matches_revision(request, session.revision))
    return;
  const CanvasInputState& input = app.canvas.input;
  if (!no_pending_desktop_operation(session) || input.contact || input.pen_contact || input.selection_shape ||
      input.movement || input.gradient.active)
    return;
  focus_layers_panel_window(app);
  focus_layers_text_field(app, find);
}

void transform_open(App& app) {
  // No layer ids and no mask id are given, so the target comes from the parameters or the movement
  // options, with auto_resolve on.
  begin_free_transform(app, engine::TransformParameters{}, std::nullopt, std::nullopt, true);
}

struct ColourDialog {
  std::string_view id;
  std::string_view action;
};

// The dialogs here share one opener and differ in the action they name. A new row also needs the
// array size raised.
constexpr std::array<ColourDialog, 5> colour_dialogs = {{
    {"hsl.open", "layer.hue_saturation"},
    {"tonal.open", "layer.brightness_contrast"},
    {"grayscale.open", "layer.grayscale"},
    {"threshold.open", "layer.threshold"},
    {"posterize.open", "layer.posterize"},
}};

}  // namespace

void handle_desktop_request(App& app, const json::Value& request) {
  // Ids outside the length limits are dropped before any comparison. Those limits fit the ids
  // below exactly: "close" has 5 bytes and "layer.merge_selected.open" has 25, so a longer new id
  // needs the limit raised first.
  const std::optional<std::string_view> found = request_id_of(request);
  if (!found) return;
  const std::string_view id = *found;
  for (const ColourDialog& dialog : colour_dialogs) {
    if (id == dialog.id) {
      open_color_adjustment_draft(app, request, dialog.action);
      return;
    }
  }
  if (id == "close") return close_request(app, request);
  if (id == "application.window") return application_window(app, request);
  if (id == "command") return command_request(app, request);
  if (id == "nodes.open") return open_nodes_request(app, request);
  if (id == "replay.open") return open_replay_window(app);
  if (id == "settings.search") return settings_search(app, request);
  if (id == "settings.close") {
    // The draft is dropped along with the window; when the window is already closed, both are left
    // alone.
    if (app.settings_window.open) {
      app.settings_window.open = false;
      app.actions.settings.draft.reset();
    }
    return;
  }
  // For these two ids just the contact is ended; their value is not read here.
  if (id == "movement.options" || id == "selection.options") return end_canvas_contact(app);
  if (id == "selection.combine") return selection_combine(app, request);
  if (id == "painting.mode") return painting_mode(app, request);
  if (id == "brush.symmetry.place") return start_symmetry_placement(app, request);
  if (id == "brush.preset.applied") return preset_applied(app, request);
  if (id == "transform.open") return transform_open(app);
  if (id == "transform.parameters") return open_transform_parameters_request(app, request);
  if (id == "liquify.open") return open_liquify_request(app, request);
  if (id == "canvas.export.open") return open_export_request(app, request);
  if (id == "layer.merge_selected.open") return open_merge_selected_request(app, request);
  if (id == "settings.reload") return reload_settings(app, request);
  if (id == "brush.presets.changed") return reload_brush_presets(app, request);
  if (id == "window.command") return perform_window_command(app, request);
  if (id == "window.layout") return apply_window_layout(app, request);
  if (id == "window.drop") return drop_window_group(app, request);
  if (id == "workspace.named") return perform_named_layout(app, request);
  if (id == "screenshot") return queue_workspace_screenshot(app, request);
  if (id == "window.capture") return queue_window_capture(app, request);
  if (id == "layer.rename.focus" || id == "layer.find") return text_focus_request(app, request, id == "layer.find");
  if (id == "group.inspect" || id == "adjustment.inspect") return inspect_request(app, request, id == "group.inspect");
}

void handle_desktop_requests(App& app) {
  // The queue is emptied into a local one before the loop, so a handler that queues more does not
  // disturb the iteration. Handlers fetch the session themselves, so a later request is checked
  // against the document that is current by then.
  std::deque<json::Value> requests = app.session().presentation.take_all();
  for (const json::Value& request : requests) handle_desktop_request(app, request);
}

}  // namespace tavelu::desktop
