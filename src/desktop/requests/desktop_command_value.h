#pragma once
// A desktop command in its JSON form, as the "command" request carries it:
// externally tagged, the variant's name as a string or as the one key of an
// object whose value is the payload (null for a variant without one).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "configuration/command_table.h"

namespace tavelu::desktop {

// The variants by number; the names below are in the same order.
enum class CommandVariant : std::uint8_t {
  brush, eraser, picker, hand, zoom, undo, redo, new_, open, save, save_as, export_, new_layer, fit,
  actual_pixels, zoom_in, zoom_out, preferences, show_shortcuts, toggle_panels, toggle_layers, smaller_brush,
  larger_brush, softer_brush, harder_brush, opacity_digit, default_colors, swap_colors, open_palette,
  reload_bindings, reset_bindings, cancel, ui_command,
};

inline constexpr std::array<std::string_view, 33> desktop_command_names = {
    "Brush",        "Eraser",      "Picker",        "Hand",         "Zoom",          "Undo",
    "Redo",         "New",         "Open",          "Save",         "SaveAs",        "Export",
    "NewLayer",     "Fit",         "ActualPixels",  "ZoomIn",       "ZoomOut",       "Preferences",
    "ShowShortcuts", "TogglePanels", "ToggleLayers", "SmallerBrush", "LargerBrush",  "SofterBrush",
    "HarderBrush",  "OpacityDigit", "DefaultColors", "SwapColors",  "OpenPalette",   "ReloadBindings",
    "ResetBindings", "Cancel",     "UiCommand"};

constexpr configuration::DesktopCommand named_command(CommandVariant variant) {
  return configuration::DesktopCommand{static_cast<std::uint8_t>(variant), 0, 0};
}
constexpr configuration::DesktopCommand ui_command(std::uint32_t id) {
  return configuration::DesktopCommand{static_cast<std::uint8_t>(CommandVariant::ui_command), 0, id};
}
constexpr CommandVariant variant_of(const configuration::DesktopCommand& command) {
  return static_cast<CommandVariant>(command.variant);
}

// The command, or the reader's message. An opacity digit is one digit,
// 0 to 9: the command reads it as the tenths of the opacity.
Result<configuration::DesktopCommand, std::string> read_desktop_command(const json::Value& value);

// The JSON form: the name, or {"OpacityDigit": n} / {"UiCommand": id}.
json::Value desktop_command_value(const configuration::DesktopCommand& command);

}  // namespace tavelu::desktop
