/*
 * Measures one line of text and then either paints it at an anchor or cuts it to a width. Painting
 * measures first and lets aligned_label_rect place the result; cutting leaves the search for the
 * last fitting character to fitting_start. Measure and draw with the same font and size, or the
 * rectangles and cuts will not match.
 */
#include "ui/widgets/label_painters.h"

#include <cfloat>

namespace tavelu::ui {

// A size of 40 by 10 at (100, 50) with anchor {2, 1} gives left 60 and top 45, so the text ends at
// x 100.
ImRect aligned_label_rect(ImVec2 size, float x, float y, LabelAnchor anchor) {
  float left = x;
  if (anchor.horizontal == 1) left = x - size.x / 2;
  if (anchor.horizontal == 2) left = x - size.x;
  const float top = anchor.vertical == 0 ? y : y - size.y / 2;
  return ImRect(left, top, left + size.x, top + size.y);
}

ImRect paint_aligned_label_text(ImDrawList& draw_list, float x, float y, LabelAnchor anchor, std::string_view text,
                                ImFont* font, float font_size, ImU32 colour) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const ImVec2 size = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, begin, end);
  const ImRect rect = aligned_label_rect(size, x, y, anchor);
  if (!text.empty()) draw_list.AddText(font, font_size, rect.Min, colour, begin, end);
  return rect;
}

ImRect paint_label_text(ImDrawList& draw_list, float x, float y, bool centred, std::string_view text, ImFont* font,
                        float font_size, ImU32 colour) {
  const LabelAnchor anchor{static_cast<std::uint8_t>(centred ? 1 : 0), 1};
  return paint_aligned_label_text(draw_list, x, y, anchor, text, font, font_size, colour);
}

std::string elided_label(std::string_view text, ImFont* font, float font_size, float width) {
  const auto measure = [&](std::string_view part) {
    return font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, part.data(), part.data() + part.size()).x;
  };
  // A width taken from the text's own measure still fits it.
  if (measure(text) <= width + 0.01f) return std::string(text);
  constexpr std::string_view ellipsis = "\u2026";
  const float mark = measure(ellipsis);
  if (mark > width) return {};
  // The ellipsis is reserved as `after`: with a width of 50 and a mark of 8, the start may take
  // about 42.
  std::size_t kept = fitting_start(text, font, font_size, width + 0.01f, mark);
  while (kept > 0 && text[kept - 1] == ' ') --kept;
  std::string out(text.substr(0, kept));
  out += ellipsis;
  return out;
}

std::size_t fitting_start(std::string_view text, ImFont* font, float font_size, float width, float after) {
  std::size_t kept = 0;
  for (std::size_t end = 1; end <= text.size(); ++end) {
    // Skips ends that would split a character: the next byte is a UTF-8 continuation byte. For
    // "aé" (three bytes) only the ends 1 and 3 are measured.
    if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
    if (font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.data(), text.data() + end).x + after > width) break;
    kept = end;
  }
  return kept;
}

}  // namespace tavelu::ui
