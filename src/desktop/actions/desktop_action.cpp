/*
 * Runs one action on the session and brings the desktop's copies back in line with the result.
 * run_desktop_action takes the tool memory and a snapshot of the contact before the call, because
 * the action may change both, and resets the canvas gestures after it on either outcome. A failure
 * puts its message on the status line and returns false. A success may start a symmetry placement,
 * then stores the tool memory, sets a status text and ends with refresh_ui_after_action.
 */
#include "desktop/app/desktop_action.h"

#include <array>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/actions/symmetry_placement.h"
#include "desktop/actions/tool_recall.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/canvas/document_texture.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

struct SuccessStatus {
  std::string_view action;
  std::string_view text;
};

constexpr std::string_view copied = tr_key("Image copied to clipboard");
constexpr std::string_view pinned = tr_key("Line art pinned for Fill and Magic Wand.");
constexpr std::string_view pasted = tr_key("Image pasted");

// The count is written out, so a twelfth entry does not compile until it is raised. An action that
// is not listed leaves the status line as it was.
constexpr std::array<SuccessStatus, 11> success_statuses = {{
    {"brush.tip.clear", tr_key("Sampled tip cleared")},
    {"brush.tip.capture", tr_key("Tip captured. Save the current brush to keep it.")},
    {"clipboard.system_cut", tr_key("Selected pixels cut to clipboard")},
    {"selection.layer_alpha", tr_key("Painted pixels selected. The painting layer is unchanged.")},
    {"clipboard.system_copy", copied},
    {"clipboard.system_copy_merged", copied},
    {"painting.reference.set", pinned},
    {"painting.reference.active", pinned},
    {"painting.reference.clear", tr_key("Line art reference cleared.")},
    {"clipboard.system_paste", pasted},
    {"clipboard.system_paste_in_place", pasted},
}};

constexpr std::string_view partial_clipboard = tr_key("Clipboard updated; optional formats were unavailable");

// The pointer leads into the constant table and so stays valid; null means that the action has no
// text of its own.
const SuccessStatus* success_status_of(std::string_view action) {
  for (const SuccessStatus& status : success_statuses)
    if (status.action == action) return &status;
  return nullptr;
}

// result.system.warnings holds at least one entry.
bool has_clipboard_warnings(const json::Value& answer) {
  // Each level is checked to be an object before it is searched, so an answer of another shape
  // counts as having no warnings.
  if (!answer.is_object()) return false;
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_object()) return false;
  const auto system = result->find("system");
  if (system == result->end() || !system->is_object()) return false;
  const auto warnings = system->find("warnings");
  return warnings != system->end() && warnings->is_array() && !warnings->empty();
}

// The tool kind is held twice, for the action road and for the canvas input; both are written here
// so that they agree.
void copy_tool_kind(App& app) {
  app.actions.tool_kind = static_cast<std::uint8_t>(app.session().tool_kind);
  app.canvas.input.tool_copy = app.actions.tool_kind;
}

// The canvas's copies of the contact's flags: bit 0 of an active contact.
void copy_contact_flags(App& app) {
  const auto& slot = app.session().contact.slot;
  // Flags of 3 give a stroke (3 & 1 is 1), flags of 2 give none, and so does an empty slot.
  const bool stroke = slot && (slot->last_flags & 1u) != 0;
  app.actions.canvas_stroke = stroke;
  app.canvas.input.stroke = stroke;
}

// A texture of another size than the document's is made again when the
// canvas next draws.
void release_stale_texture(App& app) {
  const std::optional<DocumentTexture>& texture = app.canvas.texture.texture;
  const engine::Document& document = app.session().document;
  if (texture && (texture->width != document.width || texture->height != document.height))
    release_document_texture(app.canvas.texture, app.environment.windows.textures());
}

}  // namespace

bool run_desktop_action(App& app, std::string_view action, json::Value args,
                        std::optional<std::uint64_t> expected_revision) {
  Action request{std::string(action), std::move(args), expected_revision};
  std::optional<ToolRecall> prepared;
  // The memory has to be taken before the action replaces the selected tool or its parameters.
  // With remembering switched off, both slots are emptied instead, whether or not the action then
  // succeeds.
  if (action == "tool.select" || action == "brush.presets.apply") {
    if (!app.settings.ui.remember_brush_eraser)
      app.actions.recall = {};
    else
      prepared = prepare_tool_recall(app.session());
  }
  const std::optional<ContactSnapshot> before = contact_snapshot(app.session());
  auto answer = application::execute_action(app.session(), std::move(request), true);
  reset_canvas_gestures_on_change(app, before);
  if (!answer.ok()) {
    // The copies keep what the user asked for; only a session put back
    // behind the desktop's back (a failed journal write) is read again.
    copy_tool_kind(app);
    if (app.session().replay.journal_error) {
      app.actions.recall = {};
      sync_brush_mirror(app);
    }
    copy_contact_flags(app);
    release_stale_texture(app);
    app.status_text = action_error_text(answer.error());
    return false;
  }
  if (action == "brush.symmetry.place") {
    application::PresentationQueue& queue = app.session().presentation;
    // Only the newest request is looked at. An entry without an id yields null, which does not
    // equal the text, and stays in the queue.
    if (queue.size() > 0) {
      const json::Value& newest = queue.requests().back();
      if (newest.is_object() && newest.value("id", json::Value()) == "brush.symmetry.place") {
        // The copy comes first because `newest` refers to an element that drop_newest removes.
        json::Value placement = newest;
        queue.drop_newest();
        start_symmetry_placement(app, placement);
      }
    }
  }
  if (prepared) {
    // The kind is read before the move and is 0 or 1, as prepare_tool_recall gives nothing for
    // other kinds, so it fits the two slots. Leaving the eraser for the brush fills slot 1.
    const std::uint8_t slot = prepared->kind;
    app.actions.recall[slot] = std::move(prepared);
  }
  if (const SuccessStatus* status = success_status_of(action)) {
    app.status_text = std::string(has_clipboard_warnings(*answer) ? partial_clipboard : status->text);
  }
  refresh_ui_after_action(app);
  return true;
}

// The brush mirror is re-read each time here, while a failed action re-reads it only after a
// journal error.
void refresh_ui_after_action(App& app) {
  copy_tool_kind(app);
  sync_brush_mirror(app);
  copy_contact_flags(app);
  release_stale_texture(app);
}

}  // namespace tavelu::desktop
