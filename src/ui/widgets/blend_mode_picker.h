#pragma once
// The one blend-mode picker of layers, groups and graph nodes: a combo box
// whose list shows the 26 modes in related groups, greys out the modes the
// loaded compositor cannot render (with the reason on hover), and reads
// "Mixed Values" when the selected layers disagree. It only reports the
// choice; applying it is the caller's business.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelu::ui {

inline constexpr std::uint32_t picker_blend_mode_count = 26;

struct BlendModeMenuRow {
  std::uint32_t mode = 0;
  bool separator_before = false;
};

// Normal | Darken, Multiply, Color Burn, Linear Burn, Darker Color | Lighten,
// ... | Hue, Saturation, Color, Luminosity: all 26 modes, a separator before
// the first of each group but the first.
std::span<const BlendModeMenuRow> blend_mode_menu();

// Normal always renders; another mode when its bit is set.
bool blend_mode_supported(std::uint32_t mode, std::uint32_t supported_set);

// The English display name ("Linear Dodge" for mode 6); "Normal" for an id
// outside 0..25.
std::string_view blend_mode_label(std::uint32_t mode);

// The translated hover text: the display name, and for a mode that cannot
// render a second line "This blend mode requires a compatible compositor.".
std::string blend_mode_hover_text(std::uint32_t mode, bool supported);

struct BlendModePicker {
  std::uint32_t current = 0;     // the mode id 0..25
  bool mixed = false;            // the selected layers disagree
  std::uint32_t supported = 1;   // bit n: mode n renders
  float width = 0;               // requested; cut to the width available, at least 1
  float list_min_width = 0;
};

// Draws the picker under an id made of `id_text` and `id_number`; the mode
// chosen in this frame, if any (a disabled entry never is).
std::optional<std::uint32_t> blend_mode_picker(std::string_view id_text, std::uint64_t id_number,
                                               const BlendModePicker& picker);

}  // namespace tavelu::ui
