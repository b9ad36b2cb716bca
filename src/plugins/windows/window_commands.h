#pragma once
// The commands every plugin window gets: show, hide, focus, float, dock, tab,
// minimise, maximise and restore for the window alone, and seven of them for
// the panel group it is in. Each is a one-step macro of the plugin that owns
// the panel, calling "window.command".

#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

inline constexpr std::size_t window_commands_per_panel = 19;

// Appends the 19 commands of each panel, panel by panel in list order, to the
// end of the manifest's actions.
void add_window_commands(Manifest& manifest);

}  // namespace tavelu::plugins
