#include "desktop/commands/file_commands.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/update.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/requests/request_openers.h"
#include "windowing/dialogs.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Said instead of a dialog an automation client would wait on.
constexpr const char* dialog_refused_for_request = tr_key("This command opens a dialog; run it in the window");

// The window that owns the dialogs; none says so on the status line, and
// an automation client never gets a dialog that would hold the frame.
std::optional<windowing::WindowHandle> dialog_owner(App& app) {
  if (app.requests.command_from_request) {
    app.status_text = dialog_refused_for_request;
    return std::nullopt;
  }
  if (!app.window_bridge.window) {
    app.status_text = windowing::file_dialog_unavailable_text;
    return std::nullopt;
  }
  return app.window_bridge.window;
}

// Unsaved changes are given up only on a yes; `then` runs once they may be.
void after_changes_given_up(App& app, std::function<void(App&)> then) {
  if (!app.session().document.modified) {
    then(app);
    return;
  }
  if (!dialog_owner(app)) return;
  ask_to_confirm(app, windowing::Confirmation::discard_changes, [then = std::move(then)](App& asked, bool yes) {
    if (yes) then(asked);
  });
}

// The path chosen in a file dialog, as the actions take it; a dialog that
// could not be shown says so on the status line.
std::optional<std::string> chosen_path(App& app, const windowing::FileDialogReply& reply) {
  if (!reply.unavailable.empty()) {
    app.status_text = reply.unavailable;
    return std::nullopt;
  }
  if (!reply.path) return std::nullopt;
  const std::u8string text = reply.path->u8string();
  return std::string(text.begin(), text.end());
}

void after_open(App& app) {
  const application::PaintingSession& session = app.session();
  app.canvas.input.tool_copy = static_cast<std::uint8_t>(session.tool_kind);
  app.actions.tool_kind = static_cast<std::uint8_t>(session.tool_kind);
  sync_brush_mirror(app);
  app.actions.canvas_stroke = session.contact.drawing();
  app.status_text = tr_key("Artwork Opened");
}

}  // namespace

void new_canvas_command(App& app) { after_changes_given_up(app, [](App& asked) { refresh_new_canvas_dialog(asked); }); }

void open_artwork_command(App& app) {
  if (!dialog_owner(app)) return;
  after_changes_given_up(app, [](App& asked) {
    ask_for_file(asked, windowing::open_image_or_project_dialog(), [](App& chose, const windowing::FileDialogReply& reply) {
      const std::optional<std::string> path = chosen_path(chose, reply);
      if (path && run_desktop_action(chose, "document.open", json::Value{{"path", *path}})) after_open(chose);
    });
  });
}

void save_project(App& app, bool save_as) {
  const auto save = [](App& saving, const std::string& path) {
    if (run_desktop_action(saving, "document.save", json::Value{{"path", path}}))
      saving.status_text = tr_key("Project Saved");
  };
  const std::optional<std::filesystem::path>& current = app.session().file_path;
  if (save_as || !current) {
    if (!dialog_owner(app)) return;
    ask_for_file(app, windowing::save_project_dialog(), [save](App& chose, const windowing::FileDialogReply& reply) {
      if (const std::optional<std::string> path = chosen_path(chose, reply)) save(chose, *path);
    });
    return;
  }
  const std::u8string text = current->u8string();
  save(app, std::string(text.begin(), text.end()));
}

void export_png_command(App& app) {
  if (app.session().replay.journal_error) {
    // The recorder failed: the picture is saved as it stands, without the dialog.
    if (!dialog_owner(app)) return;
    ask_for_file(app, windowing::export_png_dialog(), [](App& chose, const windowing::FileDialogReply& reply) {
      const std::optional<std::string> path = chosen_path(chose, reply);
      if (path && run_desktop_action(chose, "replay.recover_png", json::Value{{"path", *path}}))
        chose.status_text = tr_key("PNG Exported");
    });
    return;
  }
  end_canvas_contact(app);
  push_brush_changes(app);
  if (!canvas_held(app)) push_view_changes(app);
  run_desktop_action(app, "canvas.export.open", json::Value::object());
}

void close_application_command(App& app) { after_changes_given_up(app, close_without_question); }

void clear_layer_command(App& app) {
  if (!dialog_owner(app)) return;
  ask_to_confirm(app, windowing::Confirmation::clear_layer, [](App& asked, bool yes) {
    if (yes) run_desktop_action(asked, "layer.clear", json::Value::object());
  });
}

}  // namespace tavelu::desktop
