/*
 * Splits a row's width among segments in one pass over the label widths and a second over the
 * segments, settling the padding between them because the second pass needs it.
 */
#include "ui/widgets/segmented_row.h"

#include <algorithm>

namespace tavelu::ui {

SegmentRow segment_row(std::span<const float> texts, float available, float spacing, float padding, float least) {
  SegmentRow row{std::vector<float>(texts.size(), 1.0f), padding};
  if (texts.empty()) return row;
  const auto count = static_cast<float>(texts.size());
  const float room = available - spacing * (count - 1.0f);
  // Also true for a not-a-number width; every segment then stays 1 wide with full padding.
  if (!(room > 0)) return row;
  float labels = 0;
  float widest = 0;
  for (const float text : texts) {
    labels += std::max(text, 0.0f);
    widest = std::max(widest, text);
  }
  // Padding goes before any label is cut.
  if (labels + 2 * padding * count > room)
    row.padding = std::clamp((room - labels) / (2 * count), std::min(least, padding), padding);
  const float total = labels + 2 * row.padding * count;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const float need = std::max(texts[i], 0.0f) + 2 * row.padding;
    float width = room / count;
    // With 90 of room, padding 4 and labels 10, 10 and 40, the needs 18, 18 and 48 leave 6 over,
    // giving 20, 20 and 50.
    if (widest + 2 * row.padding > room / count) width = total <= room ? need + (room - total) / count : room * need / total;
    row.widths[i] = std::max(width, 1.0f);
  }
  return row;
}

}  // namespace tavelu::ui
