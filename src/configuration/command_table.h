#pragma once
// The desktop program's built-in commands: 153 rows in a fixed order (a row's
// position is its index in the keymap), each with its id (the key under
// "keybindings" in settings.json), English title and category, search words,
// default shortcut text and 32-bit command code.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelu::configuration {

// What the desktop queues and runs: a variant and, for two variants, a payload.
struct DesktopCommand {
  static constexpr std::uint8_t kOpacityDigitVariant = 25;
  // Every other command row and every catalog command, named by its code.
  static constexpr std::uint8_t kCodeVariant = 32;

  std::uint8_t variant = 0;
  std::uint8_t digit = 0;   // the opacity digit of variant 25
  std::uint32_t code = 0;   // the command code of variant 32

  // Variant in bits 0-7, digit in bits 8-15, code in bits 32-63.
  constexpr std::uint64_t packed() const {
    return std::uint64_t{variant} | std::uint64_t{digit} << 8 | std::uint64_t{code} << 32;
  }
  static constexpr DesktopCommand from_packed(std::uint64_t word) {
    return DesktopCommand{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>((word >> 8) & 0xFF),
                          static_cast<std::uint32_t>(word >> 32)};
  }
  bool operator==(const DesktopCommand&) const = default;
};

enum class CommandKind : std::uint8_t { run_command, hold, wheel };

enum class HoldGesture : std::uint8_t {
  pan,
  pick,
  erase,
  brush_adjust,
  brush_adjust_secondary,
  straight_stroke,
  zoom,
  zoom_out,
  tool_zoom_out,
  layer_pixels,
};

enum class LayerPixelsMode : std::uint8_t { replace, add, subtract, intersect };
enum class WheelAction : std::uint8_t { zoom, horizontal, vertical };

struct CommandAction {
  CommandKind kind = CommandKind::run_command;
  DesktopCommand command;                            // run_command
  HoldGesture hold = HoldGesture::pan;               // hold
  LayerPixelsMode mode = LayerPixelsMode::replace;   // hold of layer_pixels
  WheelAction wheel = WheelAction::zoom;             // wheel

  // The text of a layer-pixels mode: "replace", "add", "subtract", "intersect".
  std::string_view mode_name() const;
};

struct CommandEntry {
  CommandAction action;
  std::string_view id;
  std::string_view title;     // English; also the translation key
  std::string_view category;  // English; also the translation key
  std::string_view keywords;  // blank-separated search words
  std::string_view default_shortcuts;
  std::uint32_t command_code = 0;  // 0: the row has no identity
};

inline constexpr std::size_t kBuiltinCommandCount = 153;

std::span<const CommandEntry, kBuiltinCommandCount> command_table();
// The row index of a built-in id.
std::optional<std::size_t> builtin_command_index(std::string_view id);

// The category of catalog commands.
inline constexpr std::string_view kPluginCommandCategory = "Plugin Commands";

// The code of a catalog command id: 32-bit FNV-1a of its bytes with bit 31 set.
std::uint32_t plugin_command_code(std::string_view id);

// The default shortcut text of a catalog command for an action id; empty for most.
std::string_view default_shortcut_for(std::string_view action_id);

}  // namespace tavelu::configuration
