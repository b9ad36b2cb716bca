/*
 * Hands the queue to the command processor and answers, without running anything, whether a queued
 * command would have an effect.
 */
#include "desktop/app/queued_commands.h"

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/commands/command_processor.h"
#include "desktop/requests/desktop_command_value.h"

namespace tavelu::desktop {

void run_queued_commands(App& app) { process_desktop_commands(app); }

bool tool_entry_available(const App& app, const configuration::DesktopCommand& command) {
  // Just the catalog's commands depend on a registered action; the other variants pass.
  if (variant_of(command) != CommandVariant::ui_command) return true;
  for (const configuration::PluginCommand& plugin : app.settings.keybindings.plugin_commands) {
    if (plugin.command_code != command.code) continue;
    const application::SessionRegistry* registry = app.session().registry;
    // The first entry with this code decides. Without a registry its action cannot be found, so it
    // counts as unavailable.
    return registry != nullptr && registry->find_action(plugin.action) != nullptr;
  }
  return true;
}

bool queued_command_available(const App& app) {
  for (const QueuedCommand& queued : app.commands.queued) {
    // Entries of another kind, such as a close question, can run at once and end the search.
    const auto* command = std::get_if<configuration::DesktopCommand>(&queued);
    if (command == nullptr || tool_entry_available(app, *command)) return true;
  }
  return false;
}

}  // namespace tavelu::desktop
