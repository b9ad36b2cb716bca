#pragma once
// The strip along the bottom of the canvas: Export, the status area (the
// selection chip, the dot and the status text) and the zoom group. The bar
// changes nothing itself: it edits a copy of the zoom and raises requests
// that the canvas tab carries out.

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/selection_chip.h"
#include "desktop/canvas/view_mapping.h"
#include "i18n/composed_text.h"

namespace tavelu::configuration {
struct Keymap;
}

namespace tavelu::desktop {

struct ViewBarFacts {
  bool pen_contact = false;
  float last_pressure = 1.0f;
  bool mirror_x = false;
  bool mirror_y = false;
  // As the status line keeps it.
  i18n::ComposedText status_line;
  bool mask_target = false;
};

struct ViewBarState {
  float zoom_edit = 1.0f;
  bool export_request = false;
  bool actual_size_request = false;
  bool fit_request = false;
  std::optional<std::string> action_id;
};

// The status text shown in the status area, translated.
std::string view_bar_status_text(const ViewBarFacts& facts);

// The slider's width S: clamp(0.22 w, 80, 180) over 300 points, else 0 (no slider).
float view_bar_slider_width(float bar_width);
// The status area's width: what is left after the reserved width.
float view_bar_status_width(float available, float bar_height, float bar_width);

// The zoom percentage field: typed percentages clamp to 2..3200.
float zoom_from_percent(float percent);

void show_view_bar(ViewRect bar, const ViewBarFacts& facts, const ChipFacts& chip, const CanvasPalette& palette,
                   const configuration::Keymap& keymap, ViewBarState& state);

}  // namespace tavelu::desktop
