#pragma once
// What the last headless frame drew as text, read back from its draw data:
// each glyph quad is matched with the atlas glyph whose texture corner it
// shows, glyphs are kept only where their command's clip rectangle lets
// their middle be seen, and neighbouring glyphs of one line become one text. So a
// test finds a label where a user would read it, and knows when one was
// cut away; and it can tell whether a colour was drawn inside a rectangle
// (a check box's mark, a warning's colour).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "support/headless_frames.h"

namespace tavelu::test {

struct DrawnText {
  std::string text;  // UTF-8; a gap of a blank's width or so is one blank
  ImVec2 min;        // the rectangle of its glyph quads, in screen points
  ImVec2 max;
  ImU32 colour = 0;  // of its first glyph

  ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

// Every text of the last frame in drawing order. Glyphs whose middle is
// clipped away are left out.
std::vector<DrawnText> drawn_texts(const HeadlessUi& ui);

// The first text that is exactly `text`.
std::optional<DrawnText> find_drawn_text(const std::vector<DrawnText>& texts, std::string_view text);

// The texts whose middle lies on the band [top, bottom), left to right,
// joined by " | ".
std::string drawn_line(const std::vector<DrawnText>& texts, float top, float bottom);

// The rectangle over which the last frame drew `texture` (its vertices'
// bounds), when it drew it.
std::optional<std::pair<ImVec2, ImVec2>> drawn_texture_rect(const HeadlessUi& ui, ImTextureID texture);

// Whether any vertex of the last frame inside [min, max] has `colour`.
bool drawn_colour_within(const HeadlessUi& ui, ImVec2 min, ImVec2 max, ImU32 colour);

}  // namespace tavelu::test
