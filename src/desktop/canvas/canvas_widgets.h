#pragma once
// Small drawing pieces of the canvas strip: frameless buttons, command
// tooltips with their shortcut caps, and text cut with an ellipsis.

#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

#include "configuration/keymap.h"
#include "desktop/canvas/canvas_palette.h"

namespace tavelu::desktop {

// The keymap row of a command code; none when no row carries it.
std::optional<std::size_t> keymap_row_of_code(std::uint32_t code);
// The row of a catalog command ("plugin." and the action id) in the keymap.
std::optional<std::size_t> keymap_row_of_plugin_command(const configuration::Keymap& keymap, std::string_view action);

// The translated title and, when the row has any, the shortcut caps.
void command_tooltip(const configuration::Keymap& keymap, std::optional<std::size_t> row, std::string_view title);

// A button drawn without a frame unless hovered or pressed.
bool frameless_button(const char* id, ImVec2 at, ImVec2 size, const CanvasPalette& palette);

// The longest start of `text` that fits `width` with "…" after it.
std::string ellipsized(std::string_view text, float width);

}  // namespace tavelu::desktop
