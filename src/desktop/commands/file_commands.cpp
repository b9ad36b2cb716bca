#include "desktop/commands/file_commands.h"

#include <optional>
#include <string>

#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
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

bool confirmed(App& app, windowing::WindowHandle owner, windowing::Confirmation which) {
  const windowing::ConfirmationReply reply = app.environment.dialogs.confirm(owner, which);
  if (!reply.unavailable.empty()) {
    app.status_text = reply.unavailable;
    return false;
  }
  return reply.yes;
}

// Unsaved changes are given up only on a yes.
bool may_discard_changes(App& app) {
  if (!app.session().document.modified) return true;
  const std::optional<windowing::WindowHandle> owner = dialog_owner(app);
  return owner && confirmed(app, *owner, windowing::Confirmation::discard_changes);
}

std::optional<std::string> chosen_path(App& app, windowing::WindowHandle owner,
                                       const windowing::FileDialogRequest& request) {
  const windowing::FileDialogReply reply = app.environment.dialogs.show_file_dialog(owner, request);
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

void new_canvas_command(App& app) {
  if (!may_discard_changes(app)) return;
  refresh_new_canvas_dialog(app);
}

void open_artwork_command(App& app) {
  const std::optional<windowing::WindowHandle> owner = dialog_owner(app);
  if (!owner) return;
  if (app.session().document.modified && !confirmed(app, *owner, windowing::Confirmation::discard_changes)) return;
  const std::optional<std::string> path = chosen_path(app, *owner, windowing::open_image_or_project_dialog());
  if (!path) return;
  if (run_desktop_action(app, "document.open", json::Value{{"path", *path}})) after_open(app);
}

void save_project(App& app, bool save_as) {
  std::optional<std::string> path;
  const std::optional<std::filesystem::path>& current = app.session().file_path;
  if (save_as || !current) {
    const std::optional<windowing::WindowHandle> owner = dialog_owner(app);
    if (!owner) return;
    path = chosen_path(app, *owner, windowing::save_project_dialog());
    if (!path) return;
  } else {
    const std::u8string text = current->u8string();
    path = std::string(text.begin(), text.end());
  }
  if (run_desktop_action(app, "document.save", json::Value{{"path", *path}})) app.status_text = tr_key("Project Saved");
}

void export_png_command(App& app) {
  if (app.session().replay.journal_error) {
    // The recorder failed: the picture is saved as it stands, without the dialog.
    const std::optional<windowing::WindowHandle> owner = dialog_owner(app);
    if (!owner) return;
    const std::optional<std::string> path = chosen_path(app, *owner, windowing::export_png_dialog());
    if (!path) return;
    if (run_desktop_action(app, "replay.recover_png", json::Value{{"path", *path}}))
      app.status_text = tr_key("PNG Exported");
    return;
  }
  end_canvas_contact(app);
  push_brush_changes(app);
  if (!canvas_held(app)) push_view_changes(app);
  run_desktop_action(app, "canvas.export.open", json::Value::object());
}

void close_application_command(App& app) {
  if (!may_discard_changes(app)) return;
  app.close.approved = true;
  save_active_workspace_layout(app);
  app.environment.main_window.request_close();
}

void clear_layer_command(App& app) {
  const std::optional<windowing::WindowHandle> owner = dialog_owner(app);
  if (!owner || !confirmed(app, *owner, windowing::Confirmation::clear_layer)) return;
  run_desktop_action(app, "layer.clear", json::Value::object());
}

}  // namespace tavelu::desktop
