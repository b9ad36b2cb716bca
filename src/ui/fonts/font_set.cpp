#include "ui/fonts/font_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>
#include <system_error>

#include "ui/fonts/font_metrics.h"
#include "ui/fonts/icon_font.h"

namespace tavelu::ui {

namespace {

// Larger files are not fonts this program reads.
constexpr std::uintmax_t font_file_limit = 64u << 20;

// Latin, Greek, Cyrillic, punctuation, arrows, maths, geometric shapes and
// dingbats (the window buttons' glyphs).
constexpr ImWchar text_ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x2190,
                                   0x22FF, 0x2300, 0x23FF, 0x25A0, 0x25FF, 0x2700, 0x27BF, 0};
constexpr ImWchar icon_ranges[] = {0xE000, 0xF8FF, 0};
// The window buttons draw four glyphs, nothing else: −, □, ❐ and ×.
constexpr ImWchar caption_ranges[] = {0x00D7, 0x00D7, 0x2212, 0x2212, 0x25A1, 0x25A1, 0x2750, 0x2750, 0};

// A font file read into the toolkit's memory: the atlas takes it over with
// the first font added from it.
struct Loaded {
  unsigned char* data = nullptr;
  int size = 0;
  std::uint32_t face = 0;
  // Whether a font of the atlas already owns `data`.
  std::shared_ptr<bool> owned = std::make_shared<bool>(false);
};

std::optional<Loaded> read_font_file(const FontFile& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file.path, error);
  if (error || size == 0 || size > font_file_limit) return std::nullopt;
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return std::nullopt;
  Loaded loaded;
  loaded.size = static_cast<int>(size);
  loaded.data = static_cast<unsigned char*>(ImGui::MemAlloc(static_cast<std::size_t>(size)));
  loaded.face = file.face;
  if (loaded.data == nullptr || !in.read(reinterpret_cast<char*>(loaded.data), static_cast<std::streamsize>(size))) {
    ImGui::MemFree(loaded.data);
    return std::nullopt;
  }
  return loaded;
}

ImFontConfig config(const char* name, bool merge, std::uint32_t face = 0) {
  ImFontConfig c;
  c.FontDataOwnedByAtlas = false;
  c.MergeMode = merge;
  c.FontNo = static_cast<int>(face);
  c.OversampleH = 2;
  c.OversampleV = 1;
  std::strncpy(c.Name, name, sizeof c.Name - 1);
  return c;
}

// Every size of a file reads the one copy: the atlas copies data it does
// not own, so each font is added as owning it, and all but the first are
// told afterwards that they do not (the atlas frees it once).
ImFont* add(ImFontAtlas& atlas, const Loaded& file, float size, const char* name, bool merge, const ImWchar* ranges,
            int oversample = 2) {
  ImFontConfig c = config(name, merge, file.face);
  c.FontDataOwnedByAtlas = true;
  c.OversampleH = oversample;
  ImFont* font = atlas.AddFontFromMemoryTTF(file.data, file.size, size, &c, ranges);
  if (font == nullptr) return nullptr;
  ImFontConfig& added = atlas.ConfigData.back();
  added.FontDataOwnedByAtlas = !*file.owned;
  *file.owned = true;
  return font;
}

// The CJK glyphs without horizontal oversampling: a fifth of the atlas each
// size otherwise, for strokes that gain little from it.
ImFont* add_cjk(ImFontAtlas& atlas, const Loaded& file, float size, const ImWchar* ranges,
                const char* name = "Chinese") {
  return add(atlas, file, size, name, true, ranges, 1);
}

ImFont* add_default(ImFontAtlas& atlas, float size, bool merge) {
  ImFontConfig c = config("Default", merge);
  c.SizePixels = size;
  c.OversampleH = 1;
  return atlas.AddFontDefault(&c);
}

// The CJK font is baked at the Latin font's em, as the two are designed to
// stand side by side: asked for at the same pixel size, the CJK face (whose
// ascent and descent span more of its em) would draw its ideographs smaller
// than the Latin capitals beside them.
float cjk_size_scale(const std::optional<Loaded>& latin, const std::optional<Loaded>& cjk) {
  if (!latin || !cjk) return 1.0f;
  const std::optional<float> latin_em = em_share_of_pixel_height({latin->data, static_cast<std::size_t>(latin->size)}, latin->face);
  const std::optional<float> cjk_em = em_share_of_pixel_height({cjk->data, static_cast<std::size_t>(cjk->size)}, cjk->face);
  if (!latin_em || !cjk_em) return 1.0f;
  return std::clamp(*latin_em / *cjk_em, 0.5f, 2.0f);
}

}  // namespace

FontFamilies font_families(bool latin, bool latin_strong, bool cjk, bool cjk_strong) {
  FontFamilies f;
  if (latin) f.proportional.push_back("Latin");
  f.proportional.push_back("Default");
  f.monospace.push_back("Default");
  if (cjk) {
    f.proportional.push_back("Chinese");
    f.monospace.push_back("Chinese");
  }
  // The proportional list with the bold fonts in front of their regular ones.
  f.strong = f.proportional;
  if (latin_strong) f.strong.insert(f.strong.begin(), "LatinStrong");
  if (cjk && cjk_strong) f.strong.insert(f.strong.end() - 1, "ChineseStrong");
  f.material = {"Material"};
  return f;
}

const ImWchar* cjk_glyph_ranges(ImFontAtlas& atlas, CjkScript script) {
  switch (script) {
    case CjkScript::japanese:
      return atlas.GetGlyphRangesJapanese();
    case CjkScript::korean:
      return atlas.GetGlyphRangesKorean();
    case CjkScript::simplified_chinese:
      break;
  }
  return atlas.GetGlyphRangesChineseSimplifiedCommon();
}

InstalledFonts FontSet::install(ImFontAtlas& atlas, const FontSources& sources, const FontSizes& sizes) {
  atlas.Clear();
  std::vector<Loaded> read;
  const auto load = [&read](const std::optional<FontFile>& file) -> std::optional<Loaded> {
    if (!file) return std::nullopt;
    std::optional<Loaded> loaded = read_font_file(*file);
    if (loaded) read.push_back(*loaded);
    return loaded;
  };
  const std::optional<Loaded> latin = load(sources.latin);
  const std::optional<Loaded> strong = load(sources.latin_strong);
  const std::optional<Loaded> cjk = load(sources.cjk);
  // Bold only for the characters of the glyph text: the texts the interface
  // shows, whose strong ones are the few the bold face is wanted for.
  const std::optional<Loaded> cjk_strong =
      cjk && !sources.glyph_text.empty() ? load(sources.cjk_strong) : std::nullopt;
  const ImWchar* cjk_ranges = cjk_glyph_ranges(atlas, sources.script);
  const char* const text_begin = sources.glyph_text.data();
  const char* const text_end = text_begin + sources.glyph_text.size();
  if (cjk && !(sources.glyph_text.empty() && sources.regular_glyph_text.empty())) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(cjk_ranges);
    builder.AddText(text_begin, text_end);
    builder.AddText(sources.regular_glyph_text.data(),
                    sources.regular_glyph_text.data() + sources.regular_glyph_text.size());
    cjk_ranges_.clear();
    builder.BuildRanges(&cjk_ranges_);
    cjk_ranges = cjk_ranges_.Data;
  }
  if (cjk_strong) {
    ImFontGlyphRangesBuilder builder;
    builder.AddText(text_begin, text_end);
    cjk_strong_ranges_.clear();
    builder.BuildRanges(&cjk_strong_ranges_);
  }

  const float cjk_scale = cjk_size_scale(latin, cjk);
  const float cjk_strong_scale = cjk_size_scale(latin, cjk_strong);

  // Latin (when it read), the default font, the CJK fallback.
  const auto proportional = [&](float size, bool with_cjk) {
    ImFont* font = latin ? add(atlas, *latin, size, "Latin", false, text_ranges) : add_default(atlas, size, false);
    if (latin) add_default(atlas, size, true);
    if (cjk && with_cjk) add_cjk(atlas, *cjk, size * cjk_scale, cjk_ranges);
    return font;
  };
  // The bold CJK glyphs only at the body's size (`with_cjk`); `build` gives
  // the font the body's regular ones it lacks.
  const auto strong_family = [&](float size, bool with_cjk) {
    if (!strong && !(cjk_strong && with_cjk)) return proportional(size, with_cjk);
    ImFont* font = strong ? add(atlas, *strong, size, "LatinStrong", false, text_ranges) : nullptr;
    if (latin) {
      ImFont* regular = add(atlas, *latin, size, "Latin", font != nullptr, text_ranges);
      if (font == nullptr) font = regular;
    }
    ImFont* fallback = add_default(atlas, size, font != nullptr);
    if (font == nullptr) font = fallback;
    if (cjk_strong && with_cjk)
      add_cjk(atlas, *cjk_strong, size * cjk_strong_scale, cjk_strong_ranges_.Data, "ChineseStrong");
    return font;
  };

  InstalledFonts fonts;
  // The first font added is the toolkit's default font.
  fonts.body = proportional(sizes.body, true);
  fonts.small = sizes.small == sizes.body ? fonts.body : proportional(sizes.small, true);
  fonts.heading = proportional(sizes.heading, true);
  // Its regular CJK glyphs are the body's (`build`).
  fonts.strong = strong_family(sizes.body, true);
  fonts.strong_mark = strong_family(mark_font_size, false);
  fonts.caption = latin ? add(atlas, *latin, caption_glyph_size, "Latin", false, caption_ranges)
                        : add_default(atlas, caption_glyph_size, false);
  fonts.monospace = add_default(atlas, monospace_font_size, false);
  if (cjk) add_cjk(atlas, *cjk, monospace_font_size, cjk_ranges);
  const std::span<const unsigned char> icons = icon_font_data();
  ImFontConfig icon_config = config("Material", false);
  fonts.material = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), static_cast<int>(icons.size()),
                                              icon_font_size, &icon_config, icon_ranges);
  // A file no font was added from is ours to free.
  for (const Loaded& file : read)
    if (!*file.owned) ImGui::MemFree(file.data);
  fonts.families = font_families(latin.has_value(), strong.has_value(), cjk.has_value(), cjk_strong.has_value());
  fonts.strong_defined = strong.has_value();
  fonts.strong_cjk = cjk_strong.has_value();
  return fonts;
}

bool FontSet::build(ImFontAtlas& atlas, const InstalledFonts& fonts) {
  if (!atlas.Build()) return false;
  ImFont* to = fonts.strong;
  const ImFont* from = fonts.body;
  if (to == nullptr || from == nullptr || to == from) return true;
  // A glyph's top is placed from its own font's rounded ascent.
  const float dy = std::round(to->Ascent) - std::round(from->Ascent);
  bool added = false;
  for (const ImFontGlyph& glyph : from->Glyphs) {
    const auto c = static_cast<ImWchar>(glyph.Codepoint);
    if (to->FindGlyphNoFallback(c) != nullptr) continue;
    to->AddGlyph(nullptr, c, glyph.X0, glyph.Y0 + dy, glyph.X1, glyph.Y1 + dy, glyph.U0, glyph.V0, glyph.U1, glyph.V1,
                 glyph.AdvanceX);
    added = true;
  }
  if (added) to->BuildLookupTable();
  return true;
}

}  // namespace tavelu::ui
