#pragma once
// The fonts the interface draws with, built into Dear ImGui's atlas: the
// proportional family (the Latin font, then the toolkit's default, then the
// CJK font as the last fallback), the "Strong" family (the bold Latin font
// first, the bold CJK font for the glyph text's characters), the monospace
// family (the toolkit's default, then the CJK font)
// and the icon font "Material". Dear ImGui has no families: each family is
// one font per size with its fallbacks merged in. Only the CJK glyphs of
// the language in use and the characters the frames drew are baked, at the
// Latin font's em (font_metrics.h), so ideographs stand as tall beside
// Latin text as the faces are drawn to. In the text fonts any other
// character is a placeholder that draws nothing until the frame that
// showed it asks for it (`note_unbaked_glyphs`): its glyphs are baked
// apart, from the fonts' faces or the face the system offers for it, and
// put into the atlas's room (`FontSet::place`); the next atlas built bakes
// it with the rest. A font file that does not read is skipped without a
// message.

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/fonts/font_metrics.h"
#include "ui/fonts/font_sources.h"
#include "ui/fonts/glyph_raster.h"

namespace tavelu::ui {

// Blocks of 128 code points of the Basic Multilingual Plane.
using BlockSet = std::bitset<512>;

inline constexpr float monospace_font_size = 13;
inline constexpr float icon_font_size = 18;
inline constexpr float mark_font_size = 14;
inline constexpr float caption_glyph_size = 18;

// The families' names as fonts in the atlas, in their order.
struct FontFamilies {
  std::vector<std::string> proportional;
  std::vector<std::string> monospace;
  std::vector<std::string> strong;
  std::vector<std::string> material;
  bool operator==(const FontFamilies&) const = default;
};

// "Latin", "Default", "Chinese"; "Default", "Chinese"; "LatinStrong",
// "Latin", "Default", "ChineseStrong", "Chinese"; "Material" -- less what
// did not read.
FontFamilies font_families(bool latin, bool latin_strong, bool cjk, bool cjk_strong);

// The fonts of one atlas; null where none was built.
struct InstalledFonts {
  ImFont* body = nullptr;
  ImFont* small = nullptr;
  ImFont* heading = nullptr;
  ImFont* strong = nullptr;       // the "Strong" family at the body size
  ImFont* strong_mark = nullptr;  // the "Strong" family at the mark's size
  ImFont* monospace = nullptr;
  ImFont* material = nullptr;
  ImFont* caption = nullptr;      // the window buttons' glyphs
  FontFamilies families;
  // Whether the Strong family has its own bold font.
  bool strong_defined = false;
  // Whether it draws the glyph text's CJK characters in bold.
  bool strong_cjk = false;
};

// A face of a text font as the atlas bakes it.
struct PlannedFace {
  FontFile file;
  float pixel_height = 0;
  int oversample_h = 1;
  bool operator==(const PlannedFace&) const = default;
};

// What one text font of the atlas (the ones that draw names and typed text
// in any script) is made of, as plain values: a worker can bake further
// glyphs from it as the atlas would.
struct TextFontPlan {
  // The atlas's font it is, by its place in the atlas's list.
  int font_index = -1;
  // Tried in this order; the first that has a character draws it.
  std::vector<PlannedFace> faces;
  // Faces of the system's fallback are asked for in bold.
  bool bold = false;
  // The em, in pixels, a fallback face is baked at (the Latin face's).
  float em_pixels = 0;
};

// Glyphs baked for characters an atlas drew as placeholders, one list per
// text font plan (characters none of the faces has are missing from it).
struct GlyphBatch {
  std::uint64_t generation = 0;  // the font set it was made for
  std::vector<unsigned int> codepoints;
  std::vector<std::vector<RasterGlyph>> fonts;
  // Where each glyph goes in the atlas's room, once reserved.
  std::vector<std::vector<std::pair<int, int>>> places;
};

// What the atlas reads while it builds: each file is opened once, whatever
// number of sizes it is added at, and let go once the atlas is built (the
// baked glyphs need it no more). The atlas keeps a room free for glyphs
// baked later (`reserve`, `place`) without building it again.
class FontSet {
 public:
  FontSet();
  // Clears the atlas and adds every font; `build` then bakes them. Files
  // are opened with `open` (read into memory without one).
  InstalledFonts install(ImFontAtlas& atlas, const FontSources& sources, const FontSizes& sizes,
                         const FontFileOpener& open = {});
  // Bakes the atlas; the strong font then draws the body's CJK glyphs that
  // it has no bold one for (they are of its size), so those are rasterised
  // once, and the text fonts get their placeholders. Whether the atlas built.
  bool build(ImFontAtlas& atlas, const InstalledFonts& fonts);

  // Names this set: a batch made for another set's atlas is not this one's.
  std::uint64_t generation() const { return generation_; }
  const std::vector<TextFontPlan>& plans() const { return plans_; }
  // Finds places in the room for the batch's glyphs; false when they do not
  // all fit (the atlas must then be built again with its characters).
  bool reserve(GlyphBatch& batch);
  // Puts a reserved batch into the atlas: the placeholders become its
  // glyphs (characters no face has become the fallback glyph), the atlas's
  // pixels kept in memory get the glyphs' coverage; the rectangles of the
  // texture that changed.
  std::vector<AtlasPatch> place(ImFontAtlas& atlas, const GlyphBatch& batch) const;
  // Gives the characters of `blocks` that wait in their block's
  // placeholder placeholders of their own.
  void expand(ImFontAtlas& atlas, const BlockSet& blocks) const;

 private:
  std::uint64_t generation_;
  // The CJK ranges with the sources' glyph texts, and the bold ones for
  // the bold face, the Latin ranges with the shown text; the atlas reads
  // them when it builds.
  ImVector<ImWchar> cjk_ranges_;
  ImVector<ImWchar> cjk_strong_ranges_;
  ImVector<ImWchar> latin_ranges_;
  std::vector<ImVector<ImWchar>> fallback_ranges_;
  // The characters baked in bold for strong text.
  CodePointSet shown_;
  bool bold_cjk_ = false;
  // The files the fonts read, held until the atlas is built.
  std::vector<std::shared_ptr<const FontBytes>> held_;
  std::vector<TextFontPlan> plans_;
  // The room: a rectangle of the texture kept free, filled in rows.
  int room_rect_ = -1;
  int room_x_ = 0;
  int room_y_ = 0;
  int room_width_ = 0;
  int room_height_ = 0;
  int row_x_ = 0;
  int row_y_ = 0;
  int row_height_ = 0;
};

// Notes the characters a frame drew as placeholders of the fonts of the
// atlas with `atlas_texture`; whether any was new since the last take.
// GUI thread; every window's frame notes its own.
bool note_unbaked_glyphs(const ImDrawData& data, ImTextureID atlas_texture);
// The characters noted since the last take; they count as known, and are
// not news to `note_unbaked_glyphs` again, until `forget_unbaked_glyphs`
// (a new atlas, whose placeholders are its own).
CodePointSet take_unbaked_glyphs();
// The same for blocks of characters drawn by their block's placeholder.
BlockSet take_unbaked_blocks();
void forget_unbaked_glyphs();

// Writes a patch into the atlas's pixels kept in memory, if any.
void copy_patch_to_atlas_pixels(ImFontAtlas& atlas, const AtlasPatch& patch);

// The glyph ranges baked for a script's CJK fallback.
const ImWchar* cjk_glyph_ranges(ImFontAtlas& atlas, CjkScript script);

}  // namespace tavelu::ui
