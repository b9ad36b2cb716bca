#include "ui/fonts/font_set.h"

#include <algorithm>
#include <cstring>
#include <fstream>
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

using Bytes = std::shared_ptr<std::vector<unsigned char>>;

Bytes read_font_file(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > font_file_limit) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) return nullptr;
  return bytes;
}

struct Loaded {
  Bytes data;
  std::uint32_t face = 0;
};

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

ImFont* add(ImFontAtlas& atlas, const Loaded& file, float size, const char* name, bool merge, const ImWchar* ranges) {
  ImFontConfig c = config(name, merge, file.face);
  return atlas.AddFontFromMemoryTTF(file.data->data(), static_cast<int>(file.data->size()), size, &c, ranges);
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
  const std::optional<float> latin_em = em_share_of_pixel_height(*latin->data, latin->face);
  const std::optional<float> cjk_em = em_share_of_pixel_height(*cjk->data, cjk->face);
  if (!latin_em || !cjk_em) return 1.0f;
  return std::clamp(*latin_em / *cjk_em, 0.5f, 2.0f);
}

}  // namespace

FontFamilies font_families(bool latin, bool latin_strong, bool cjk) {
  FontFamilies f;
  if (latin) f.proportional.push_back("Latin");
  f.proportional.push_back("Default");
  f.monospace.push_back("Default");
  if (cjk) {
    f.proportional.push_back("Chinese");
    f.monospace.push_back("Chinese");
  }
  // The proportional list with the bold font in front.
  f.strong = f.proportional;
  if (latin_strong) f.strong.insert(f.strong.begin(), "LatinStrong");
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
  data_.clear();
  const auto load = [this](const std::optional<FontFile>& file) -> std::optional<Loaded> {
    if (!file) return std::nullopt;
    Bytes bytes = read_font_file(file->path);
    if (bytes == nullptr) return std::nullopt;
    data_.push_back(bytes);
    return Loaded{bytes, file->face};
  };
  const std::optional<Loaded> latin = load(sources.latin);
  const std::optional<Loaded> strong = load(sources.latin_strong);
  const std::optional<Loaded> cjk = load(sources.cjk);
  const ImWchar* cjk_ranges = cjk_glyph_ranges(atlas, sources.script);
  if (cjk && !sources.glyph_text.empty()) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(cjk_ranges);
    builder.AddText(sources.glyph_text.data(), sources.glyph_text.data() + sources.glyph_text.size());
    cjk_ranges_.clear();
    builder.BuildRanges(&cjk_ranges_);
    cjk_ranges = cjk_ranges_.Data;
  }

  const float cjk_scale = cjk_size_scale(latin, cjk);

  // Latin (when it read), the default font, the CJK fallback.
  const auto proportional = [&](float size, bool with_cjk) {
    ImFont* font = latin ? add(atlas, *latin, size, "Latin", false, text_ranges) : add_default(atlas, size, false);
    if (latin) add_default(atlas, size, true);
    if (cjk && with_cjk) add(atlas, *cjk, size * cjk_scale, "Chinese", true, cjk_ranges);
    return font;
  };
  const auto strong_family = [&](float size, bool with_cjk) {
    if (!strong) return proportional(size, with_cjk);
    ImFont* font = add(atlas, *strong, size, "LatinStrong", false, text_ranges);
    if (latin) add(atlas, *latin, size, "Latin", true, text_ranges);
    add_default(atlas, size, true);
    if (cjk && with_cjk) add(atlas, *cjk, size * cjk_scale, "Chinese", true, cjk_ranges);
    return font;
  };

  InstalledFonts fonts;
  // The first font added is the toolkit's default font.
  fonts.body = proportional(sizes.body, true);
  fonts.small = sizes.small == sizes.body ? fonts.body : proportional(sizes.small, true);
  fonts.heading = proportional(sizes.heading, true);
  fonts.strong = strong_family(sizes.body, true);
  fonts.strong_mark = strong_family(mark_font_size, false);
  fonts.caption = proportional(caption_glyph_size, false);
  fonts.monospace = add_default(atlas, monospace_font_size, false);
  if (cjk) add(atlas, *cjk, monospace_font_size, "Chinese", true, cjk_ranges);
  const std::span<const unsigned char> icons = icon_font_data();
  ImFontConfig icon_config = config("Material", false);
  fonts.material = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), static_cast<int>(icons.size()),
                                              icon_font_size, &icon_config, icon_ranges);
  fonts.families = font_families(latin.has_value(), strong.has_value(), cjk.has_value());
  fonts.strong_defined = strong.has_value();
  return fonts;
}

}  // namespace tavelu::ui
