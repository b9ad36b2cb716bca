/*
 * Reduces the 256 bins of one channel to columns that fit a plot's width and paints the nonempty
 * ones as rectangles standing on its bottom edge; the caption is drawn separately.
 */
#include "desktop/panels/nodes/histogram_underlay.h"

#include <algorithm>
#include <cmath>

#include "desktop/panels/nodes/histogram/histogram_record.h"
#include "desktop/panels/nodes/histogram/histogram_texts.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {

HistogramColumns histogram_columns(std::span<const std::uint64_t, 256> bins, float width) {
  HistogramColumns columns;
  // At least 1, so that the division by scale also holds for empty bins.
  columns.scale = std::max<std::uint64_t>(*std::max_element(bins.begin(), bins.end()), 1);
  // A width that is NaN or infinite gives one column; 100.4 gives 101.
  const float rounded = std::isfinite(width) ? std::ceil(width) : 1.0f;
  columns.count = static_cast<std::uint32_t>(std::clamp(rounded, 1.0f, 256.0f));
  for (std::uint32_t k = 0; k < columns.count; ++k) {
    // With count at most 256, each column covers at least one bin and no bin is skipped: at 100
    // columns, column 0 takes bins 0 and 1, column 1 bins 2 to 4.
    const std::uint32_t from = 256 * k / columns.count;
    const std::uint32_t to = 256 * (k + 1) / columns.count;
    std::uint64_t value = 0;
    for (std::uint32_t bin = from; bin < to; ++bin) value = std::max(value, bins[bin]);
    if (value != 0) columns.filled.push_back({k, value});
  }
  return columns;
}

ImU32 histogram_column_colour(ImU32 weak_text) {
  // A fifth of every component of a premultiplied colour is the same
  // colour at a fifth of its opacity.
  ImVec4 colour = ImGui::ColorConvertU32ToFloat4(weak_text);
  colour.w *= 0.2f;
  return ImGui::ColorConvertFloat4ToU32(colour);
}

void draw_histogram_underlay(ImDrawList& draw, ImVec2 min, ImVec2 max, std::span<const std::uint64_t, 256> bins) {
  const float width = max.x - min.x;
  const float height = max.y - min.y;
  const HistogramColumns columns = histogram_columns(bins, width);
  if (columns.filled.empty()) return;
  const ImU32 fill = histogram_column_colour(ui::weak_text_colour());
  const int quads = static_cast<int>(columns.filled.size());
  // Six indices and four vertices for each PrimRect below; the reservation must match the number
  // of calls.
  draw.PrimReserve(quads * 6, quads * 4);
  for (const HistogramColumn& column : columns.filled) {
    const float left = min.x + static_cast<float>(column.index) * width / static_cast<float>(columns.count);
    const float right = min.x + static_cast<float>(column.index + 1) * width / static_cast<float>(columns.count);
    // A value of 50 at scale 200 in a height of 40 rises 10 above the bottom.
    const float top =
        max.y - static_cast<float>(static_cast<double>(column.value) * height / static_cast<double>(columns.scale));
    draw.PrimRect(ImVec2(left, top), ImVec2(right, max.y), fill);
  }
}

void show_histogram_caption(const HistogramResult& result) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextUnformatted(histogram_caption(result).c_str());
  ImGui::PopStyleColor();
  // Asks about the last item, so it must directly follow the text.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", histogram_caption_hover(result).c_str());
}

}  // namespace tavelu::desktop::nodes
