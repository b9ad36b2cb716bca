#pragma once
// One line of text placed at a point by an anchor, painted straight into a
// draw list (canvas overlays, plots): no wrapping, no layout item; and one
// line cut to a width with an ellipsis, so that no control shows a text cut
// through.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

namespace tavelu::ui {

struct LabelAnchor {
  std::uint8_t horizontal = 0;  // 0 left (starts at x), 1 centre, 2 right (ends at x)
  std::uint8_t vertical = 0;    // 0 top (starts at y), anything else centred on y
};

// Where a text of `size` goes for the anchor.
ImRect aligned_label_rect(ImVec2 size, float x, float y, LabelAnchor anchor);

// Paints the text in `font` at `font_size` when it has glyphs; returns the
// rectangle it covers either way (width 0 for an empty text).
ImRect paint_aligned_label_text(ImDrawList& draw_list, float x, float y, LabelAnchor anchor, std::string_view text,
                                ImFont* font, float font_size, ImU32 colour);
// The same, left-aligned or centred horizontally, always centred vertically.
ImRect paint_label_text(ImDrawList& draw_list, float x, float y, bool centred, std::string_view text, ImFont* font,
                        float font_size, ImU32 colour);

// The text as it fits `width` in `font` at `font_size`: itself when it
// fits, else its longest start (whole UTF-8 characters, the blanks before
// the cut dropped) followed by "…", the ellipsis alone when no character
// fits with it, and nothing when not even the ellipsis fits.
std::string elided_label(std::string_view text, ImFont* font, float font_size, float width);

// The length of the longest start of `text`, in whole UTF-8 characters,
// that fits `width` in `font` at `font_size` with `after` points after it.
std::size_t fitting_start(std::string_view text, ImFont* font, float font_size, float width, float after);

}  // namespace tavelu::ui
