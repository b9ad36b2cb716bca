/*
 * Turns the last frame's triangles back into text by looking up each quad's texture corners among
 * the atlas glyphs. Glyphs that follow each other on one line in one colour are joined, with
 * spaces worked out from the gaps between them. The other queries use the same walk over the draw
 * commands to find where a texture or a colour was drawn. They all read the draw data of the given
 * context, so a frame must have been rendered first; without one they find nothing.
 */
#include "support/frame_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "common/utf8.h"

namespace tavelu::test {

namespace {

// Compared exactly, without tolerance: a match relies on the vertices carrying the very floats the
// atlas holds.
struct GlyphKey {
  float u0, v0, u1, v1;
  bool operator<(const GlyphKey& other) const {
    return std::make_tuple(u0, v0, u1, v1) < std::make_tuple(other.u0, other.v0, other.u1, other.v1);
  }
};

struct GlyphInfo {
  unsigned int codepoint = 0;
  float advance = 0;  // in the font's own size
  float width = 0;    // X1 − X0
  float x0 = 0;  // where the quad starts after the pen
  float blank = 0;  // the font's space advance
  float y0 = 0;     // where the quad starts below the line's top
};

// Invisible glyphs such as the space draw no quad, so they are skipped here and `drawn_texts`
// restores spaces from gaps. The lookup without fallback keeps another glyph's advance from
// passing as the space's; a font without a space gets 0. When two glyphs share the same corners,
// the first font's entry stays.
std::map<GlyphKey, GlyphInfo> atlas_glyphs(const ImFontAtlas& atlas) {
  std::map<GlyphKey, GlyphInfo> glyphs;
  for (const ImFont* font : atlas.Fonts) {
    const ImFontGlyph* space = font->FindGlyphNoFallback(' ');
    const float blank = space != nullptr ? space->AdvanceX : 0.0f;
    for (const ImFontGlyph& glyph : font->Glyphs) {
      if (!glyph.Visible) continue;
      glyphs.emplace(GlyphKey{glyph.U0, glyph.V0, glyph.U1, glyph.V1},
                     GlyphInfo{glyph.Codepoint, glyph.AdvanceX, glyph.X1 - glyph.X0, glyph.X0, blank, glyph.Y0});
    }
  }
  return glyphs;
}

bool inside(ImVec2 point, const ImVec4& clip) {
  return point.x >= clip.x && point.x <= clip.z && point.y >= clip.y && point.y <= clip.w;
}

// Makes the frame's context current for the walk and puts the caller's back afterwards. Commands
// with a callback are passed over, as they stand for a call and not for triangles to read.
template <typename Visit>
void for_each_command(const HeadlessUi& ui, Visit&& visit) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ui.context());
  if (const ImDrawData* data = ImGui::GetDrawData(); data != nullptr && data->Valid)
    for (int l = 0; l < data->CmdListsCount; ++l) {
      const ImDrawList* list = data->CmdLists[l];
      for (const ImDrawCmd& command : list->CmdBuffer)
        if (command.UserCallback == nullptr) visit(*list, command);
    }
  ImGui::SetCurrentContext(previous);
}

}  // namespace

std::vector<DrawnText> drawn_texts(const HeadlessUi& ui) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ui.context());
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const std::map<GlyphKey, GlyphInfo> glyphs = atlas_glyphs(atlas);
  const ImTextureID font_texture = atlas.TexID;
  ImGui::SetCurrentContext(previous);

  std::vector<DrawnText> texts;
  // The run's state lives inside this call, so a text ends with its command at the latest.
  for_each_command(ui, [&](const ImDrawList& list, const ImDrawCmd& command) {
    if (command.TextureId != font_texture) return;
    // A glyph is one quad: six indices over four vertices, its corners
    // carrying the glyph's texture corners.
    DrawnText current;
    bool open = false;
    float pen = 0;   // where the run's next glyph would start
    float line = 0;  // the top of the run's line
    DrawnText* run = nullptr;
    // Clearing `run` matters as much as storing the text: it points at `current`, which has just
    // been moved from.
    const auto close_run = [&] {
      if (open) texts.push_back(std::move(current));
      open = false;
      run = nullptr;
    };
    // Other shapes share the command, with any number of triangles: step
    // a triangle at a time and take six indices where they make a quad.
    for (unsigned int i = 0; i + 3 <= command.ElemCount; i += 3) {
      const ImDrawIdx* index = &list.IdxBuffer[static_cast<int>(command.IdxOffset + i)];
      // ImGui's rectangles use indices such as 4, 5, 6, 4, 6, 7. The count is tested first, so the
      // last three are not read past the command's end.
      const bool quad = i + 6 <= command.ElemCount && index[1] == index[0] + 1 && index[2] == index[0] + 2 &&
                        index[3] == index[0] && index[4] == index[0] + 2 && index[5] == index[0] + 3;
      if (!quad) {
        close_run();
        continue;
      }
      const ImDrawVert& a = list.VtxBuffer[static_cast<int>(command.VtxOffset + index[0])];
      const ImDrawVert& c = list.VtxBuffer[static_cast<int>(command.VtxOffset + index[2])];
      // Vertex `a` is the top left corner and `c` the bottom right, so these two give the whole
      // key.
      const auto found = glyphs.find(GlyphKey{a.uv.x, a.uv.y, c.uv.x, c.uv.y});
      if (found == glyphs.end() || a.pos.x >= c.pos.x || a.pos.y >= c.pos.y) {
        close_run();
        continue;
      }
      // Skips the quad's second triangle, on top of the loop's own step. It comes before the clip
      // test so that a hidden glyph is consumed whole too.
      i += 3;
      const ImVec4& clip = command.ClipRect;
      // Half a glyph shows: it is read; less is cut away.
      if (!inside(ImVec2((a.pos.x + c.pos.x) / 2, (a.pos.y + c.pos.y) / 2), clip)) {
        close_run();
        continue;
      }
      const GlyphInfo& glyph = found->second;
      // The drawn width against the font's own gives the scale: a glyph 6 wide drawn 12 wide has
      // scale 2, and an `x0` of 1 puts the pen 2 points left of the quad.
      const float scale = glyph.width > 0 ? (c.pos.x - a.pos.x) / glyph.width : 1.0f;
      const float start = a.pos.x - glyph.x0 * scale;
      if (run) {
        // The pen moves by whole blanks between the words of one text and
        // by the layout's spacing between items.
        const float gap = start - pen;
        const float blank = glyph.blank * scale;
        const float blanks = blank > 0 ? std::round(gap / blank) : 0.0f;
        // With a blank of 4, a gap of 8 gives two spaces, while a gap of 6 rounds to 2 blanks but
        // misses by 2 and starts a new text. Four blanks or more also split. Without a blank width
        // only a gap of nearly 0 joins.
        const bool whole = blanks >= 0 && blanks <= 3 && std::fabs(gap - blanks * blank) < 0.01f;
        // Compares line tops, not quad tops, since a tall and a short letter on one line start at
        // different heights.
        const bool same_line = std::fabs(a.pos.y - glyph.y0 * scale - line) < 0.5f;
        if (!same_line || !whole || a.col != run->colour) {
          close_run();
        } else {
          run->text.append(static_cast<std::size_t>(blanks), ' ');
        }
      }
      // Moved on only after the gap test, which needs the pen as the previous glyph left it.
      pen = start + glyph.advance * scale;
      if (!open) {
        current = DrawnText{{}, a.pos, c.pos, a.col};
        line = a.pos.y - glyph.y0 * scale;
        open = true;
        run = &current;
      }
      append_utf8(run->text, glyph.codepoint);
      run->min = ImVec2(std::min(run->min.x, a.pos.x), std::min(run->min.y, a.pos.y));
      run->max = ImVec2(std::max(run->max.x, c.pos.x), std::max(run->max.y, c.pos.y));
    }
    close_run();
  });
  return texts;
}

std::optional<DrawnText> find_drawn_text(const std::vector<DrawnText>& texts, std::string_view text) {
  for (const DrawnText& drawn : texts)
    if (drawn.text == text) return drawn;
  return std::nullopt;
}

// The band is half open, so a text whose middle is on the edge of two adjoining bands counts in
// the lower one only. Texts with the same left edge keep their drawing order.
std::string drawn_line(const std::vector<DrawnText>& texts, float top, float bottom) {
  std::vector<const DrawnText*> on_line;
  for (const DrawnText& drawn : texts) {
    const float middle = drawn.centre().y;
    if (middle >= top && middle < bottom) on_line.push_back(&drawn);
  }
  std::stable_sort(on_line.begin(), on_line.end(),
                   [](const DrawnText* a, const DrawnText* b) { return a->min.x < b->min.x; });
  std::string line;
  for (const DrawnText* drawn : on_line) {
    if (!line.empty()) line += " | ";
    line += drawn->text;
  }
  return line;
}

// Takes the bounds of the vertices without regard to clip rectangles, so parts cut away still
// count. Several draws of the texture merge into one rectangle around them all.
std::optional<std::pair<ImVec2, ImVec2>> drawn_texture_rect(const HeadlessUi& ui, ImTextureID texture) {
  std::optional<std::pair<ImVec2, ImVec2>> rect;
  for_each_command(ui, [&](const ImDrawList& list, const ImDrawCmd& command) {
    if (command.TextureId != texture) return;
    for (unsigned int i = 0; i < command.ElemCount; ++i) {
      const ImDrawIdx index = list.IdxBuffer[static_cast<int>(command.IdxOffset + i)];
      const ImVec2 p = list.VtxBuffer[static_cast<int>(command.VtxOffset + index)].pos;
      if (!rect) rect = std::pair{p, p};
      rect->first = ImVec2(std::min(rect->first.x, p.x), std::min(rect->first.y, p.y));
      rect->second = ImVec2(std::max(rect->second.x, p.x), std::max(rect->second.y, p.y));
    }
  });
  return rect;
}

// Looks at vertices only: a filled shape that covers the rectangle but has its corners outside is
// not found. The colour must match exactly, alpha included, and the vertex must also lie within
// its command's clip rectangle.
bool drawn_colour_within(const HeadlessUi& ui, ImVec2 min, ImVec2 max, ImU32 colour) {
  bool found = false;
  for_each_command(ui, [&](const ImDrawList& list, const ImDrawCmd& command) {
    for (unsigned int i = 0; i < command.ElemCount && !found; ++i) {
      const ImDrawIdx index = list.IdxBuffer[static_cast<int>(command.IdxOffset + i)];
      const ImDrawVert& vertex = list.VtxBuffer[static_cast<int>(command.VtxOffset + index)];
      if (vertex.col == colour && vertex.pos.x >= min.x && vertex.pos.x <= max.x && vertex.pos.y >= min.y &&
          vertex.pos.y <= max.y && inside(vertex.pos, command.ClipRect))
        found = true;
    }
  });
  return found;
}

}  // namespace tavelu::test
