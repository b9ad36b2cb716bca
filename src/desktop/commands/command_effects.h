#pragma once
// What each desktop command does once the processor lets it through: one
// small function per variant, and the commands named by a command id.

#include <cstdint>

#include "configuration/command_table.h"

namespace tavelu::desktop {

struct App;

void perform_desktop_command(App& app, configuration::DesktopCommand command);
void perform_ui_command(App& app, std::uint32_t id);

// The Liquify dialog's history stepped back or forward.
void step_liquify_history(App& app, bool back);

}  // namespace tavelu::desktop
