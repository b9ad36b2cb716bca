#include "ui/fonts/font_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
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

// A character the fonts can draw but the atlas has not baked is a glyph of
// no width whose texture corner names it: it draws nothing, and the frame's
// draw data tells which characters were wanted (`note_unbaked_glyphs`).
constexpr float placeholder_v = -2.0f;
constexpr float placeholder_u(unsigned int c) { return -1.0f - static_cast<float>(c); }

// Characters never drawn as text: controls, surrogates, the private use
// area (the icon font's) and non-characters.
bool drawable(unsigned int c) {
  return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c <= 0xF8FF) && !(c >= 0xFDD0 && c <= 0xFDEF) &&
         c < 0xFFFE;
}

// A glyph's index is a 16-bit value, one of them meaning none.
constexpr int glyph_limit = 0xFFFE;

thread_local CodePointSet unbaked_seen;

// What a file covers, read once per file and face: the rebuilds that add
// characters read the same files again.
CodePointSet covered_by(const FontFile& file, std::span<const unsigned char> data) {
  static std::mutex mutex;
  static std::map<std::pair<std::filesystem::path, std::uint32_t>, CodePointSet> known;
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(file.path, file.face);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  const CodePointSet covered = covered_code_points(data, file.face).value_or(CodePointSet());
  known.emplace(key, covered);
  return covered;
}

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
  // Bold only for the characters of the glyph texts: the texts the
  // interface shows, whose strong ones are the few the bold face is wanted for.
  const std::optional<Loaded> cjk_strong =
      cjk && !(sources.glyph_text.empty() && sources.shown_text.empty()) ? load(sources.cjk_strong) : std::nullopt;
  const ImWchar* cjk_ranges = cjk_glyph_ranges(atlas, sources.script);
  const auto add_text = [](ImFontGlyphRangesBuilder& builder, const std::string& text) {
    builder.AddText(text.data(), text.data() + text.size());
  };
  if (cjk && (!sources.script_range ||
              !(sources.glyph_text.empty() && sources.regular_glyph_text.empty() && sources.shown_text.empty()))) {
    ImFontGlyphRangesBuilder builder;
    if (sources.script_range) builder.AddRanges(cjk_ranges);
    // The ideographic space: the font is never merged without a glyph.
    builder.AddChar(0x3000);
    add_text(builder, sources.glyph_text);
    add_text(builder, sources.regular_glyph_text);
    add_text(builder, sources.shown_text);
    cjk_ranges_.clear();
    builder.BuildRanges(&cjk_ranges_);
    cjk_ranges = cjk_ranges_.Data;
  }
  if (cjk_strong) {
    ImFontGlyphRangesBuilder builder;
    add_text(builder, sources.glyph_text);
    add_text(builder, sources.shown_text);
    cjk_strong_ranges_.clear();
    builder.BuildRanges(&cjk_strong_ranges_);
  }
  // The Latin fonts draw the shown characters they have too.
  const ImWchar* latin_ranges = text_ranges;
  if (!sources.shown_text.empty()) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(text_ranges);
    add_text(builder, sources.shown_text);
    latin_ranges_.clear();
    builder.BuildRanges(&latin_ranges_);
    latin_ranges = latin_ranges_.Data;
  }
  // Whether strong text can have its CJK characters in bold: the bold face
  // read, or not read yet as nothing asked for it.
  bold_cjk_ = cjk_strong.has_value() ||
              (cjk && sources.cjk_strong && sources.glyph_text.empty() && sources.shown_text.empty());
  // Every other character the regular files can draw gets a placeholder
  // once built; those already asked for that none of them drew get none.
  placeholders_.reset();
  if (latin) placeholders_ |= covered_by(*sources.latin, {latin->data, static_cast<std::size_t>(latin->size)});
  if (cjk) placeholders_ |= covered_by(*sources.cjk, {cjk->data, static_cast<std::size_t>(cjk->size)});
  {
    ImFontGlyphRangesBuilder shown;
    add_text(shown, sources.shown_text);
    for (std::size_t c = 0; c < placeholders_.size(); ++c)
      if (placeholders_[c] && (!drawable(static_cast<unsigned int>(c)) || shown.GetBit(c))) placeholders_.reset(c);
  }

  const float cjk_scale = cjk_size_scale(latin, cjk);
  const float cjk_strong_scale = cjk_size_scale(latin, cjk_strong);

  // Latin (when it read), the default font, the CJK fallback.
  const auto proportional = [&](float size, bool with_cjk) {
    ImFont* font = latin ? add(atlas, *latin, size, "Latin", false, latin_ranges) : add_default(atlas, size, false);
    if (latin) add_default(atlas, size, true);
    if (cjk && with_cjk) add_cjk(atlas, *cjk, size * cjk_scale, cjk_ranges);
    return font;
  };
  // The bold CJK glyphs only at the body's size (`with_cjk`); `build` gives
  // the font the body's regular ones it lacks.
  const auto strong_family = [&](float size, bool with_cjk) {
    if (!strong && !(cjk_strong && with_cjk)) return proportional(size, with_cjk);
    ImFont* font = strong ? add(atlas, *strong, size, "LatinStrong", false, latin_ranges) : nullptr;
    if (latin) {
      ImFont* regular = add(atlas, *latin, size, "Latin", font != nullptr, latin_ranges);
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

bool FontSet::build(ImFontAtlas& atlas, const InstalledFonts& fonts) const {
  if (!atlas.Build()) return false;
  ImFont* to = fonts.strong;
  const ImFont* from = fonts.body;
  const bool copies = to != nullptr && from != nullptr && to != from;
  // A glyph's top is placed from its own font's rounded ascent.
  const float dy = copies ? std::round(to->Ascent) - std::round(from->Ascent) : 0.0f;
  if (copies) {
    bool added = false;
    for (const ImFontGlyph& glyph : from->Glyphs) {
      const auto c = static_cast<ImWchar>(glyph.Codepoint);
      if (to->FindGlyphNoFallback(c) != nullptr) continue;
      // With a bold face to bake them from, strong characters not asked
      // for yet wait as placeholders, not as regular glyphs.
      if (bold_cjk_ && placeholders_[c]) continue;
      to->AddGlyph(nullptr, c, glyph.X0, glyph.Y0 + dy, glyph.X1, glyph.Y1 + dy, glyph.U0, glyph.V0, glyph.U1,
                   glyph.V1, glyph.AdvanceX);
      added = true;
    }
    if (added) to->BuildLookupTable();
  }
  // The fonts that draw text of any script (names, typed text, values);
  // the small and heading fonts draw the interface's own texts only, whose
  // characters are baked, and a placeholder costs each font 40 bytes.
  std::vector<ImFont*> text_fonts;
  for (ImFont* font : {fonts.body, fonts.strong, fonts.monospace})
    if (font != nullptr && std::find(text_fonts.begin(), text_fonts.end(), font) == text_fonts.end())
      text_fonts.push_back(font);
  for (ImFont* font : text_fonts) {
    std::vector<ImWchar> missing;
    for (std::size_t c = 0; c < placeholders_.size(); ++c)
      if (placeholders_[c] && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
        missing.push_back(static_cast<ImWchar>(c));
    if (missing.empty()) continue;
    const int room = std::max(0, glyph_limit - 1 - font->Glyphs.Size);
    if (static_cast<int>(missing.size()) > room) missing.resize(static_cast<std::size_t>(room));
    font->Glyphs.reserve(font->Glyphs.Size + static_cast<int>(missing.size()) + 1);
    for (const ImWchar c : missing) {
      const float u = placeholder_u(c);
      // A strong character the body has keeps the body's place and advance.
      const ImFontGlyph* model = copies && font == to ? from->FindGlyphNoFallback(c) : nullptr;
      if (model != nullptr && model->X1 > model->X0)
        font->AddGlyph(nullptr, c, 0, model->Y0 + dy, 0, model->Y1 + dy, u, placeholder_v, u, placeholder_v,
                       model->AdvanceX);
      else
        font->AddGlyph(nullptr, c, 0, 0, 0, font->FontSize, u, placeholder_v, u, placeholder_v, font->FontSize);
      font->Glyphs.back().Visible = 1;
    }
    font->BuildLookupTable();
  }
  return true;
}

bool note_unbaked_glyphs(const ImDrawData& data, ImTextureID atlas_texture) {
  bool seen = false;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback != nullptr || command.TextureId != atlas_texture) continue;
      const unsigned int end = command.IdxOffset + command.ElemCount;
      for (unsigned int i = command.IdxOffset; i < end; ++i) {
        const ImDrawVert& vertex = list.VtxBuffer[static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(i)])];
        if (vertex.uv.y != placeholder_v || !(vertex.uv.x <= -1.0f)) continue;
        const auto c = static_cast<std::size_t>(std::lround(-1.0f - vertex.uv.x));
        if (c >= unbaked_seen.size() || unbaked_seen[c]) continue;
        unbaked_seen.set(c);
        seen = true;
      }
    }
  }
  return seen;
}

CodePointSet take_unbaked_glyphs() { return std::exchange(unbaked_seen, CodePointSet()); }

}  // namespace tavelu::ui
