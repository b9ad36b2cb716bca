#pragma once
// Painting pieces the Layers panel rows share: an icon glyph centred on a
// point, one line of text cut with "…", the eye ring and the link mark.

#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

namespace tavelu::desktop {

// The glyph's box centred on `centre`; painted only when the font has it.
ImVec4 paint_icon_glyph(ImDrawList& draw, ImVec2 centre, std::uint32_t code_point, ImFont* font, float size,
                        ImU32 colour);

// One row of `text` left-aligned in the rectangle and centred on it
// vertically, cut with "…" when wider, clipped to the rectangle; nothing
// when the rectangle has no width.
void paint_elided_text_line(ImDrawList& draw, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font, float size,
                            ImU32 colour);

// The longest prefix of `text` (whole UTF-8 characters) that fits `width`
// with "…" after it; the text itself when it fits.
std::string elided_text(std::string_view text, ImFont* font, float size, float width);

// The visibility ring (radius 4) and, when `dot`, the filled dot (radius 2).
void paint_eye(ImDrawList& draw, ImVec2 centre, bool dot, ImU32 colour);

// Two rounded links and the bar between them, sized by `s`.
void paint_link_mark(ImDrawList& draw, ImVec2 centre, float s, ImU32 colour);

}  // namespace tavelu::desktop
