#include "desktop/app/desktop_action.h"

#include <array>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/actions/symmetry_placement.h"
#include "desktop/actions/tool_recall.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

namespace {

struct SuccessStatus {
  std::string_view action;
  std::string_view text;
};

constexpr std::string_view copied = tr_key("Image copied to clipboard");
constexpr std::string_view pinned = tr_key("Line art pinned for Fill and Magic Wand.");
constexpr std::string_view pasted = tr_key("Image pasted");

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

const SuccessStatus* success_status_of(std::string_view action) {
  for (const SuccessStatus& status : success_statuses)
    if (status.action == action) return &status;
  return nullptr;
}

// result.system.warnings holds at least one entry.
bool has_clipboard_warnings(const json::Value& answer) {
  if (!answer.is_object()) return false;
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_object()) return false;
  const auto system = result->find("system");
  if (system == result->end() || !system->is_object()) return false;
  const auto warnings = system->find("warnings");
  return warnings != system->end() && warnings->is_array() && !warnings->empty();
}

// After a failed journal write the session was put back behind the
// desktop's back: its copies are read again.
void reread_rolled_back_session(App& app) {
  app.actions.recall = {};
  app.actions.tool_kind = static_cast<std::uint8_t>(app.session().tool_kind);
  sync_brush_mirror(app);
  const auto& slot = app.session().contact.slot;
  app.actions.canvas_stroke = slot && (slot->last_flags & 1u) != 0;
}

}  // namespace

bool run_desktop_action(App& app, std::string_view action, json::Value args,
                        std::optional<std::uint64_t> expected_revision) {
  Action request{std::string(action), std::move(args), expected_revision};
  std::optional<ToolRecall> prepared;
  if (action == "tool.select" || action == "brush.presets.apply") {
    if (!app.settings.ui.remember_brush_eraser)
      app.actions.recall = {};
    else
      prepared = prepare_tool_recall(app.session());
  }
  auto answer = application::execute_action(app.session(), std::move(request), true);
  app.actions.tool_kind = static_cast<std::uint8_t>(app.session().tool_kind);
  if (!answer.ok()) {
    // The copies keep what the user asked for; only a session put back
    // behind the desktop's back is read again.
    if (app.session().replay.journal_error) reread_rolled_back_session(app);
    app.status_text = action_error_text(answer.error());
    return false;
  }
  if (action == "brush.symmetry.place") {
    application::PresentationQueue& queue = app.session().presentation;
    if (queue.size() > 0) {
      const json::Value& newest = queue.requests().back();
      if (newest.is_object() && newest.value("id", json::Value()) == "brush.symmetry.place") {
        json::Value placement = newest;
        queue.drop_newest();
        start_symmetry_placement(app, placement);
      }
    }
  }
  if (prepared) {
    const std::uint8_t slot = prepared->kind;
    app.actions.recall[slot] = std::move(prepared);
  }
  if (const SuccessStatus* status = success_status_of(action)) {
    app.status_text = std::string(has_clipboard_warnings(*answer) ? partial_clipboard : status->text);
  }
  refresh_ui_after_action(app);
  return true;
}

void refresh_ui_after_action(App& app) { sync_brush_mirror(app); }

}  // namespace tavelu::desktop
