#pragma once
// The commands every plugin window gets: show, hide, focus, float, dock, tab,
// minimise, maximise and restore for the window alone, and seven of them for
// the panel group it is in. Each is a one-step macro of the plugin that owns
// the panel, calling "window.command".

#include <optional>
#include <string_view>

#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

inline constexpr std::size_t window_commands_per_panel = 19;

// Appends the 19 commands of each panel, panel by panel in list order, to the
// end of the manifest's actions.
void add_window_commands(Manifest& manifest);

// The two parts of a generated command's title, "Dock Group Left" and the
// panel's title, read back from the action's id and title, so each can be
// shown translated; nothing for an action that is not such a command.
struct WindowCommandTitle {
  std::string_view command;
  std::string_view panel;
};
std::optional<WindowCommandTitle> window_command_title(std::string_view action_id, std::string_view title);

}  // namespace tavelu::plugins
