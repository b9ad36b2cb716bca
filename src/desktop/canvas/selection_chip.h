#pragma once
// The status area of the view bar: the selection chip (while the document
// has a selection: how it is shown, whether it blocks painting, a click to
// switch the display, a menu of the three selection commands), the status
// dot and the status text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "application/workbench/sampling_state.h"
#include "desktop/canvas/canvas_palette.h"

namespace tavelu::configuration {
struct Keymap;
}

namespace tavelu::desktop {

struct ChipFacts {
  bool selection = false;
  application::SelectionDisplay display = application::SelectionDisplay::outline;
  // The overlay texture exists and its selection holds no pixel.
  bool empty = false;
  bool pen_contact = false;
};

enum class ChipColour : std::uint8_t { accent, highlight };

struct ChipLabel {
  std::string_view text;  // English
  ChipColour colour = ChipColour::accent;
  bool operator==(const ChipLabel&) const = default;
};

ChipLabel chip_label(const ChipFacts& facts);
std::string_view chip_tooltip(const ChipFacts& facts);
std::string_view chip_click_action(const ChipFacts& facts);

inline constexpr float status_text_minimum_width = 28.0f;

// Draws into the current layout from the cursor on, `width` wide and
// `height` tall, the status text as given (already translated); sets
// `action_id` when the chip or its menu asks for one.
void show_canvas_status(float width, float height, std::string_view status_text, const ChipFacts& facts,
                        const CanvasPalette& palette, const configuration::Keymap& keymap,
                        std::optional<std::string>& action_id);

}  // namespace tavelu::desktop
