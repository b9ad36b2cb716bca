#pragma once
// The toolbar's Arrange popup: the selection captured when it opens, the
// reference choice, and the rows of align and distribute buttons, each a
// "layer.arrange" over the capture at the revision the panel shows.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/action.h"

namespace tavelu::desktop {

struct App;

struct ArrangePopupState {
  std::vector<std::uint64_t> layer_ids;
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  // False: relative to the captured layers; true: to the canvas.
  bool canvas_reference = false;
};

struct ArrangementMode {
  const char* mode;
  const char* title;
};
// Button order: six aligns, then centre and spacing distributions.
extern const ArrangementMode arrangement_modes[10];

bool arrangement_button_enabled(std::size_t index, std::size_t target_count, bool canvas_reference,
                                bool document_changed);
Action arrangement_request(std::size_t index, const std::vector<std::uint64_t>& layer_ids, bool canvas_reference,
                           std::uint64_t revision);

// The capture of the open popup; none while it is closed.
const ArrangePopupState* arrange_popup_state();
// Removes the capture; the next opening takes the selection afresh.
void discard_arrange_popup_state();

// The "Arrange" button, `width` wide, and, while open, its popup.
void show_arrange_button(App& app, std::vector<Action>& pending, float width);

}  // namespace tavelu::desktop
