#pragma once
// The main menu bar of the caption strip: File, Edit, Image, View,
// Workspace and Windows. An item queues its command id; the processor
// decides whether it can run. The menus are tables built each frame, so
// they are tested without a window.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "configuration/keymap.h"

namespace tavelu::desktop {

struct App;

struct MenuItem {
  std::uint32_t command = 0;
  std::string_view label;  // English
  bool operator==(const MenuItem&) const = default;
};

struct CommandMenu {
  std::string_view title;  // English
  std::vector<MenuItem> items;
};

// The five command menus with the items the catalog's commands add.
std::vector<CommandMenu> command_menus(const configuration::Keymap& keymap);

// Not empty, no white space at either end, at most 64 characters and no
// control characters.
bool is_valid_layout_name(std::string_view text);

void show_main_menu_bar(App& app);
// How wide the bar's titles lie in the current font and style, from the
// bar's left edge to the end of its last title.
float main_menu_bar_width(App& app);

}  // namespace tavelu::desktop
