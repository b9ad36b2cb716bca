/*
 * Scans each row of the current selection from both ends and widens one half-open box over the
 * rows that hold a nonzero sample.
 */
#include "engine/selection/selection_bounds.h"

#include <algorithm>

#include "engine/document/document.h"

namespace tavelu::engine {

Result<DamageRect, std::string> require_nonempty_selection(const Document& document) {
  const SharedSelectionWire& selection = document.selection.current;
  if (!selection) return DamageRect{0, 0, document.width, document.height};
  const uint64_t width = selection->width;
  const uint8_t* samples = selection->coverage.data();
  // Starts inside out, so the first hit sets every side and a plane of zeros leaves the box empty.
  DamageRect box{width, selection->height, 0, 0};
  for (uint64_t y = 0; y < selection->height; ++y) {
    const uint8_t* row = samples + y * width;
    const uint8_t* first = std::find_if(row, row + width, [](uint8_t value) { return value != 0; });
    if (first == row + width) continue;
    const auto last = std::find_if(std::make_reverse_iterator(row + width), std::make_reverse_iterator(row),
                                   [](uint8_t value) { return value != 0; });
    box.x0 = std::min<uint64_t>(box.x0, static_cast<uint64_t>(first - row));
    // The base of the reverse iterator lies one past the last hit: a row 0 0 5 7 0 gives x0 = 2
    // and x1 = 4.
    box.x1 = std::max<uint64_t>(box.x1, static_cast<uint64_t>(last.base() - row));
    box.y0 = std::min(box.y0, y);
    box.y1 = y + 1;
  }
  if (box.empty()) return fail(std::string("The active selection is empty"));
  return box;
}

}  // namespace tavelu::engine
