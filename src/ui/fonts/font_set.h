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
// Latin text as the faces are drawn to; any other character the files have
// is a placeholder that draws nothing until the frame that showed it asks
// for it (`note_unbaked_glyphs`) and the atlas is built again with it.
// A font file that does not read is skipped without a message.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/fonts/font_metrics.h"
#include "ui/fonts/font_sources.h"

namespace tavelu::ui {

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

// What the atlas reads while it builds beside the files themselves, which
// it owns: each file is read once, whatever number of sizes it is added
// at, and freed with the atlas's input data (`ClearInputData` once built:
// the baked glyphs need it no more).
class FontSet {
 public:
  // Clears the atlas and adds every font; `build` then bakes them.
  InstalledFonts install(ImFontAtlas& atlas, const FontSources& sources, const FontSizes& sizes);
  // Bakes the atlas; the strong font then draws the body's CJK glyphs that
  // it has no bold one for (they are of its size), so those are rasterised
  // once, and the text fonts get their placeholders. Whether the atlas built.
  bool build(ImFontAtlas& atlas, const InstalledFonts& fonts) const;

 private:
  // The CJK ranges with the sources' glyph texts, and the bold ones for
  // the bold face, the Latin ranges with the shown text; the atlas reads
  // them when it builds.
  ImVector<ImWchar> cjk_ranges_;
  ImVector<ImWchar> cjk_strong_ranges_;
  ImVector<ImWchar> latin_ranges_;
  // What the files can draw that is not asked for yet.
  CodePointSet placeholders_;
  bool bold_cjk_ = false;
};

// Notes the characters a frame drew as placeholders of the fonts of the
// atlas with `atlas_texture`; whether any was new since the last take.
// GUI thread; every window's frame notes its own.
bool note_unbaked_glyphs(const ImDrawData& data, ImTextureID atlas_texture);
// The characters noted since the last take.
CodePointSet take_unbaked_glyphs();

// The glyph ranges baked for a script's CJK fallback.
const ImWchar* cjk_glyph_ranges(ImFontAtlas& atlas, CjkScript script);

}  // namespace tavelu::ui
