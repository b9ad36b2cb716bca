#include "ui/widgets/segmented_row.h"

#include <algorithm>

namespace tavelu::ui {

std::vector<float> segment_widths(std::span<const float> needs, float available, float spacing) {
  std::vector<float> widths(needs.size(), 1.0f);
  if (needs.empty()) return widths;
  const auto count = static_cast<float>(needs.size());
  const float room = available - spacing * (count - 1.0f);
  if (!(room > 0)) return widths;
  float total = 0;
  float widest = 0;
  for (const float need : needs) {
    total += std::max(need, 0.0f);
    widest = std::max(widest, need);
  }
  for (std::size_t i = 0; i < needs.size(); ++i) {
    const float need = std::max(needs[i], 0.0f);
    float width = room / count;
    if (widest > room / count) width = total <= room ? need + (room - total) / count : room * need / total;
    widths[i] = std::max(width, 1.0f);
  }
  return widths;
}

}  // namespace tavelu::ui
