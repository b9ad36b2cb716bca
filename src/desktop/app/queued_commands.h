#pragma once
// The commands queued by shortcuts, menus and panels, run twice per frame
// by the desktop command processor, close questions among them in order.

#include "configuration/command_table.h"

namespace tavelu::desktop {

struct App;

void run_queued_commands(App& app);

// Whether a queued command can run now: the processor runs every command
// it finds, but a catalog command whose action is no longer registered
// does nothing.
bool tool_entry_available(const App& app, const configuration::DesktopCommand& command);
// Some command of the queue can run now.
bool queued_command_available(const App& app);

}  // namespace tavelu::desktop
