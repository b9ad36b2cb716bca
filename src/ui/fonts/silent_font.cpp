/*
 * Keeps one copy per font, made on first use, whose glyphs are all marked invisible, and returns
 * it until the font's glyph array or size changes.
 */
#include "ui/fonts/silent_font.h"

#include <map>
#include <memory>

namespace tavelu::ui {

namespace {

struct Twin {
  // What the twin was copied from: a rebuilt atlas gives the font new glyphs.
  const ImFontGlyph* glyphs = nullptr;
  int count = 0;
  float size = 0;
  ImFont font;
};

std::map<const ImFont*, std::unique_ptr<Twin>>& twins() {
  static std::map<const ImFont*, std::unique_ptr<Twin>> kept;
  return kept;
}

}  // namespace

ImFont* silent_font(ImFont* font) {
  if (font == nullptr || is_silent_font(font)) return font;
  std::unique_ptr<Twin>& twin = twins()[font];
  if (twin && twin->glyphs == font->Glyphs.Data && twin->count == font->Glyphs.Size && twin->size == font->FontSize)
    return &twin->font;
  // This destroys the earlier twin, so pointers to it must not be kept across a rebuild.
  twin = std::make_unique<Twin>();
  twin->glyphs = font->Glyphs.Data;
  twin->count = font->Glyphs.Size;
  twin->size = font->FontSize;
  twin->font = *font;
  ImFont& copy = twin->font;
  // The copied pointer still leads into the source's glyphs; the same index in the copy's array
  // replaces it.
  if (font->FallbackGlyph != nullptr && font->Glyphs.Size > 0)
    copy.FallbackGlyph = copy.Glyphs.Data + (font->FallbackGlyph - font->Glyphs.Data);
  for (ImFontGlyph& glyph : copy.Glyphs) glyph.Visible = 0;
  return &copy;
}

bool is_silent_font(const ImFont* font) {
  for (const auto& [source, twin] : twins())
    if (twin && &twin->font == font) return true;
  return false;
}

}  // namespace tavelu::ui
