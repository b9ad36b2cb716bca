#pragma once
// Shortcuts shown the same way everywhere: a binding text ("Ctrl+Shift+Z,
// Ctrl+Y") as a row of key caps, and a command's icon button whose tooltip
// names the command and shows its shortcuts as caps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelu::ui {

// One shortcut as the keymap stores it: a virtual-key code (0 for a binding
// of modifiers only, 0xFF01 for the wheel) and modifier bits.
struct ParsedShortcut {
  std::uint16_t key_code = 0;
  std::uint8_t modifiers = 0;  // 1 Ctrl, 2 Shift, 4 Alt
  bool operator==(const ParsedShortcut&) const = default;
};

inline constexpr std::uint16_t wheel_key_code = 0xFF01;

// The keymap's text forms, which the toolkit cannot see itself: the program
// hands in its shortcut parser and printer.
class ShortcutReader {
 public:
  virtual ~ShortcutReader() = default;
  // One shortcut ("Ctrl+Shift+Z"), or nothing when the text is not one.
  virtual std::optional<ParsedShortcut> parse(std::string_view text) const = 0;
  // The name of a key as shortcut texts write it without modifiers ("Z", "F5").
  virtual std::string key_name(std::uint16_t key_code) const = 0;
};

struct KeyCap {
  enum class Kind : std::uint8_t { text, icon };
  Kind kind = Kind::text;
  std::string text;         // English, translated when drawn
  std::uint32_t icon = 0;   // code point in the icon font
  bool operator==(const KeyCap&) const = default;
};

// One comma-separated binding: its caps, or its text when it does not parse
// as a shortcut.
struct BindingCaps {
  std::vector<KeyCap> caps;
  std::optional<std::string> unparsed;
  bool operator==(const BindingCaps&) const = default;
};

inline constexpr std::uint32_t shift_icon = 0xE5F2;

// The caps of every non-blank binding, in order: Ctrl, Alt, the Shift icon,
// then the key's cap (none for a modifiers-only binding).
std::vector<BindingCaps> shortcut_key_caps(std::string_view binding_text, const ShortcutReader& reader);

// Draws the binding text as key caps in one row, "/" between bindings and
// "+" between the caps of one binding; nothing for an empty text.
void show_shortcut_keys(std::string_view binding_text, const ShortcutReader& reader);

// A command's icon button.
struct CommandButton {
  std::uint32_t icon = 0;
  // The command's hint: its translated title, then two spaces and its
  // shortcuts when it has any.
  std::string_view hint;
  // The shortcuts bound to it (comma-separated), empty when none.
  std::string_view bindings;
};

// The button of size (control height + 4) × control height showing only the
// icon at `icon_points`; while hovered, a tooltip with the title and the
// shortcut caps, disabled or not: an icon alone does not tell what it is.
// True when clicked while enabled; the caller acts on it.
bool command_menu_item(std::string_view id, const CommandButton& button, const ShortcutReader& reader,
                       float icon_points, float control_height, bool enabled = true);

}  // namespace tavelu::ui
