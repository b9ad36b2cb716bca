/*
 * Takes the App's queued commands front to back and performs the desktop commands among them: New
 * with its question about unsaved changes, Cancel for the New Canvas dialog, and the canvas
 * dialogs picked by code. process_desktop_commands drains the queue and hands each desktop command
 * to perform, which drops the ones it has no case for. Entries of other kinds go back into the
 * queue in their old order.
 */
#include "desktop/requests/requested_commands.h"

#include <deque>
#include <variant>

#include "desktop/app/app.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/request_openers.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"
#include "desktop/windows/canvas_dialogs/trim_dialog.h"
#include "windowing/dialogs.h"

namespace tavelu::desktop {

namespace {

// The canvas dialogs' commands (Canvas Size, Crop Canvas, Image Size, Trim).
void open_canvas_dialog_command(App& app, std::uint32_t code) {
  switch (code) {
    case 10144: return open_canvas_size_dialog(app, false);
    case 10145: return open_canvas_size_dialog(app, true);
    case 10173: return open_image_size_dialog(app);
    case 10174: return open_trim_dialog(app);
    default: return;
  }
}

void perform(App& app, configuration::DesktopCommand command) {
  switch (variant_of(command)) {
    case CommandVariant::new_:
      // A modified document needs a yes first; with no window to ask in, or when the question
      // cannot be shown, the dialog stays closed.
      if (app.session().document.modified) {
        if (!app.window_bridge.window) return;
        const windowing::ConfirmationReply reply =
            app.environment.dialogs.confirm_discard_changes(app.window_bridge.window);
        if (!reply.unavailable.empty()) {
          app.status_text = reply.unavailable;
          return;
        }
        if (!reply.yes) return;
      }
      refresh_new_canvas_dialog(app);
      return;
    case CommandVariant::cancel: app.actions.dialogs.new_canvas.reset(); return;
    case CommandVariant::ui_command: return open_canvas_dialog_command(app, command.code);
    default: return;
  }
}

}  // namespace

void process_desktop_commands(App& app) {
  std::deque<QueuedCommand> kept;
  // The queue is tested afresh on each turn, so an entry added while a command is performed is
  // handled in the same pass.
  while (!app.commands.queued.empty()) {
    QueuedCommand queued = std::move(app.commands.queued.front());
    app.commands.queued.pop_front();
    if (const auto* command = std::get_if<configuration::DesktopCommand>(&queued))
      perform(app, *command);
    else
      kept.push_back(std::move(queued));
  }
  app.commands.queued = std::move(kept);
}

}  // namespace tavelu::desktop
