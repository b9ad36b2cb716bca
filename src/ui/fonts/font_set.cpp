#include "ui/fonts/font_set.h"

#include <algorithm>
#include <array>
#include <atomic>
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
// A glyph for each character costs 40 bytes a font; the characters not
// asked for yet share one placeholder per block of 128, whose corner names
// the block. A block drawn has its characters' own placeholders made
// (`FontSet::expand`), and the next frame tells which were wanted.
constexpr float block_placeholder_v = -3.0f;
constexpr unsigned int block_bits = 7;
constexpr unsigned int block_count = 0x10000u >> block_bits;
// The block placeholders' records go under code points never drawn as
// text (surrogates), one per block.
constexpr unsigned int block_record_codepoint(unsigned int block) { return 0xD800u + block; }

// Characters never drawn as text: controls, surrogates, the private use
// area (the icon font's) and non-characters.
bool drawable(unsigned int c) {
  return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c <= 0xF8FF) && !(c >= 0xFDD0 && c <= 0xFDEF) &&
         c < 0xFFFE;
}

// A glyph's index is a 16-bit value, one of them meaning none.
constexpr int glyph_limit = 0xFFFE;

// The room kept free in the atlas for glyphs baked later: some hundred
// characters at the body's size in its three text fonts. Narrower than the
// narrowest atlas the builder makes (512).
constexpr int room_width = 496;
constexpr int room_height = 320;
// The atlas builder's padding between glyphs.
constexpr int glyph_padding = 1;

// Characters noted since the last take, and those taken since the atlas's
// placeholders were last forgotten.
thread_local CodePointSet unbaked_seen;
thread_local CodePointSet unbaked_known;
thread_local BlockSet unbaked_blocks_seen;
thread_local BlockSet unbaked_blocks_known;

std::atomic<std::uint64_t> next_generation{1};

// A font file read into memory, for callers without a mapping opener.
class HeapFontBytes final : public FontBytes {
 public:
  explicit HeapFontBytes(std::vector<unsigned char> data) : data_(std::move(data)) {}
  std::span<const unsigned char> bytes() const override { return data_; }

 private:
  std::vector<unsigned char> data_;
};

std::shared_ptr<const FontBytes> read_into_memory(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > font_file_limit) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) return nullptr;
  return std::make_shared<HeapFontBytes>(std::move(data));
}

// A font file opened for the atlas: the set holds its bytes until built.
struct Loaded {
  std::shared_ptr<const FontBytes> file;
  std::uint32_t face = 0;
  std::span<const unsigned char> data() const { return file->bytes(); }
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

// Every size of a file reads the one copy the set holds: the atlas copies
// data it does not own, so each font is added as owning it and told
// afterwards that it does not.
ImFont* add(ImFontAtlas& atlas, const Loaded& file, float size, const char* name, bool merge, const ImWchar* ranges,
            int oversample = 2) {
  ImFontConfig c = config(name, merge, file.face);
  c.FontDataOwnedByAtlas = true;
  c.OversampleH = oversample;
  const std::span<const unsigned char> data = file.data();
  ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                            size, &c, ranges);
  if (font == nullptr) return nullptr;
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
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

float em_share(const Loaded& file) {
  return em_share_of_pixel_height(file.data(), file.face).value_or(1.0f);
}

// The CJK font is baked at the Latin font's em, as the two are designed to
// stand side by side: asked for at the same pixel size, the CJK face (whose
// ascent and descent span more of its em) would draw its ideographs smaller
// than the Latin capitals beside them.
float cjk_size_scale(const std::optional<Loaded>& latin, const std::optional<Loaded>& cjk) {
  if (!latin || !cjk) return 1.0f;
  const std::optional<float> latin_em = em_share_of_pixel_height(latin->data(), latin->face);
  const std::optional<float> cjk_em = em_share_of_pixel_height(cjk->data(), cjk->face);
  if (!latin_em || !cjk_em) return 1.0f;
  return std::clamp(*latin_em / *cjk_em, 0.5f, 2.0f);
}

// Points the characters of a font that have no glyph of their own at their
// block's placeholder (the lookup table, rebuilt from the glyphs, loses it).
void map_blocks(ImFont& font) {
  font.GrowIndex(0x10000);
  std::array<int, block_count> records;
  records.fill(-1);
  for (unsigned int b = 0; b < block_count; ++b)
    if (const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(block_record_codepoint(b))))
      records[b] = static_cast<int>(glyph - font.Glyphs.Data);
  for (unsigned int c = 0; c < 0x10000; ++c) {
    const int record = records[c >> block_bits];
    if (record < 0 || !drawable(c) || font.IndexLookup[static_cast<int>(c)] != static_cast<ImWchar>(-1)) continue;
    font.IndexLookup[static_cast<int>(c)] = static_cast<ImWchar>(record);
    font.IndexAdvanceX[static_cast<int>(c)] = font.Glyphs[record].AdvanceX;
  }
}

// Whether `c` is drawn by its block's placeholder.
bool in_block_placeholder(const ImFont& font, unsigned int c) {
  const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(c));
  return glyph != nullptr && glyph->V0 == block_placeholder_v;
}

int index_of(const ImFontAtlas& atlas, const ImFont* font) {
  for (int i = 0; i < atlas.Fonts.Size; ++i)
    if (atlas.Fonts[i] == font) return i;
  return -1;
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

FontSet::FontSet() : generation_(next_generation.fetch_add(1)) {}

InstalledFonts FontSet::install(ImFontAtlas& atlas, const FontSources& sources, const FontSizes& sizes,
                                const FontFileOpener& open) {
  atlas.Clear();
  held_.clear();
  plans_.clear();
  fallback_ranges_.clear();
  room_rect_ = -1;
  const FontFileOpener& opener = open ? open : FontFileOpener(read_into_memory);
  const auto load = [&](const std::optional<FontFile>& file) -> std::optional<Loaded> {
    if (!file) return std::nullopt;
    std::shared_ptr<const FontBytes> bytes = opener(file->path);
    if (bytes == nullptr || bytes->bytes().empty()) return std::nullopt;
    // A face the file does not hold is as good as no file.
    if (!em_share_of_pixel_height(bytes->bytes(), file->face)) return std::nullopt;
    held_.push_back(bytes);
    return Loaded{std::move(bytes), file->face};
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
  shown_.reset();
  {
    ImFontGlyphRangesBuilder shown;
    add_text(shown, sources.shown_text);
    for (std::size_t c = 0; c < shown_.size(); ++c)
      if (shown.GetBit(c)) shown_.set(c);
  }

  const float cjk_scale = cjk_size_scale(latin, cjk);
  const float cjk_strong_scale = cjk_strong ? cjk_size_scale(latin, cjk_strong) : cjk_scale;
  // The em the Latin face is baked at, per pixel of size: a face of the
  // system's fallback stands at the same em.
  const float em_per_size = latin ? em_share(*latin) : 1.0f;

  // The fallback faces of the shown characters, each merged into the text
  // fonts with those characters only.
  struct Fallback {
    Loaded regular;
    std::optional<Loaded> bold;
    const ImWchar* ranges;
  };
  std::vector<Fallback> fallbacks;
  fallback_ranges_.reserve(sources.fallbacks.size());
  for (const FallbackFace& face : sources.fallbacks) {
    std::optional<Loaded> regular = load(face.regular);
    if (!regular || face.text.empty()) continue;
    ImFontGlyphRangesBuilder builder;
    add_text(builder, face.text);
    ImVector<ImWchar>& ranges = fallback_ranges_.emplace_back();
    builder.BuildRanges(&ranges);
    fallbacks.push_back(Fallback{*regular, face.bold ? load(face.bold) : std::nullopt, ranges.Data});
  }
  const auto add_fallbacks = [&](float size, bool bold) {
    for (const Fallback& fallback : fallbacks) {
      const Loaded& file = bold && fallback.bold ? *fallback.bold : fallback.regular;
      add(atlas, file, size * em_per_size / em_share(file), "Fallback", true, fallback.ranges, 1);
    }
  };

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
  add_fallbacks(sizes.body, false);
  fonts.small = sizes.small == sizes.body ? fonts.body : proportional(sizes.small, true);
  fonts.heading = proportional(sizes.heading, true);
  // Its regular CJK glyphs are the body's (`build`).
  fonts.strong = strong_family(sizes.body, true);
  add_fallbacks(sizes.body, true);
  fonts.strong_mark = strong_family(mark_font_size, false);
  fonts.caption = latin ? add(atlas, *latin, caption_glyph_size, "Latin", false, caption_ranges)
                        : add_default(atlas, caption_glyph_size, false);
  fonts.monospace = add_default(atlas, monospace_font_size, false);
  if (cjk) add_cjk(atlas, *cjk, monospace_font_size, cjk_ranges);
  add_fallbacks(monospace_font_size, false);
  const std::span<const unsigned char> icons = icon_font_data();
  ImFontConfig icon_config = config("Material", false);
  fonts.material = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), static_cast<int>(icons.size()),
                                              icon_font_size, &icon_config, icon_ranges);
  fonts.families = font_families(latin.has_value(), strong.has_value(), cjk.has_value(), cjk_strong.has_value());
  fonts.strong_defined = strong.has_value();
  fonts.strong_cjk = cjk_strong.has_value();
  room_rect_ = atlas.AddCustomRectRegular(room_width, room_height);

  // What the text fonts bake later characters from, in the atlas's order.
  const auto face = [](const std::optional<FontFile>& file, float pixel_height, int oversample) {
    return PlannedFace{*file, pixel_height, oversample};
  };
  TextFontPlan body{index_of(atlas, fonts.body), {}, false, sizes.body * em_per_size};
  if (latin) body.faces.push_back(face(sources.latin, sizes.body, 2));
  if (cjk) body.faces.push_back(face(sources.cjk, sizes.body * cjk_scale, 1));
  TextFontPlan bold{index_of(atlas, fonts.strong), {}, true, sizes.body * em_per_size};
  if (strong) bold.faces.push_back(face(sources.latin_strong, sizes.body, 2));
  if (latin) bold.faces.push_back(face(sources.latin, sizes.body, 2));
  if (cjk && bold_cjk_ && sources.cjk_strong)
    bold.faces.push_back(face(sources.cjk_strong, sizes.body * cjk_strong_scale, 1));
  if (cjk) bold.faces.push_back(face(sources.cjk, sizes.body * cjk_scale, 1));
  TextFontPlan mono{index_of(atlas, fonts.monospace), {}, false, monospace_font_size * em_per_size};
  if (cjk) mono.faces.push_back(face(sources.cjk, monospace_font_size, 1));
  for (TextFontPlan* plan : {&body, &bold, &mono}) {
    const bool repeated = std::any_of(plans_.begin(), plans_.end(),
                                      [&](const TextFontPlan& p) { return p.font_index == plan->font_index; });
    if (plan->font_index >= 0 && !repeated) plans_.push_back(std::move(*plan));
  }
  return fonts;
}

bool FontSet::build(ImFontAtlas& atlas, const InstalledFonts& fonts) {
  const bool built = atlas.Build();
  room_width_ = room_height_ = 0;
  if (built && room_rect_ >= 0 && room_rect_ < atlas.CustomRects.Size && atlas.CustomRects[room_rect_].IsPacked()) {
    const ImFontAtlasCustomRect& room = atlas.CustomRects[room_rect_];
    room_x_ = room.X;
    room_y_ = room.Y;
    room_width_ = room.Width;
    room_height_ = room.Height;
  }
  row_x_ = row_y_ = row_height_ = 0;
  // The baked glyphs need the files no more.
  atlas.ClearInputData();
  held_.clear();
  if (!built) return false;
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
      if (bold_cjk_ && drawable(c) && !shown_[c]) continue;
      to->AddGlyph(nullptr, c, glyph.X0, glyph.Y0 + dy, glyph.X1, glyph.Y1 + dy, glyph.U0, glyph.V0, glyph.U1,
                   glyph.V1, glyph.AdvanceX);
      added = true;
    }
    if (added) to->BuildLookupTable();
  }
  // The fonts that draw text of any script (names, typed text, values);
  // the small and heading fonts draw the interface's own texts only, whose
  // characters are baked.
  for (const TextFontPlan& plan : plans_) {
    ImFont* font = atlas.Fonts[plan.font_index];
    std::vector<ImWchar> missing;
    for (unsigned int c = 0; c < 0x10000; ++c)
      if (drawable(c) && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
        missing.push_back(static_cast<ImWchar>(c));
    if (missing.empty()) continue;
    std::array<bool, block_count> blocks{};
    for (const ImWchar c : missing) {
      // A strong character the body has keeps the body's place and
      // advance: its own placeholder.
      const ImFontGlyph* model = copies && font == to ? from->FindGlyphNoFallback(c) : nullptr;
      if (model != nullptr && model->X1 > model->X0) {
        const float u = placeholder_u(c);
        font->AddGlyph(nullptr, c, 0, model->Y0 + dy, 0, model->Y1 + dy, u, placeholder_v, u, placeholder_v,
                       model->AdvanceX);
        font->Glyphs.back().Visible = 1;
        continue;
      }
      const unsigned int b = static_cast<unsigned int>(c) >> block_bits;
      if (blocks[b]) continue;
      blocks[b] = true;
      const float u = placeholder_u(b);
      font->AddGlyph(nullptr, static_cast<ImWchar>(block_record_codepoint(b)), 0, 0, 0, font->FontSize, u,
                     block_placeholder_v, u, block_placeholder_v, font->FontSize);
      font->Glyphs.back().Visible = 1;
    }
    font->BuildLookupTable();
    map_blocks(*font);
  }
  return true;
}

void FontSet::expand(ImFontAtlas& atlas, const BlockSet& blocks) const {
  for (const TextFontPlan& plan : plans_) {
    if (plan.font_index < 0 || plan.font_index >= atlas.Fonts.Size) continue;
    ImFont* font = atlas.Fonts[plan.font_index];
    bool added = false;
    for (unsigned int b = 0; b < block_count; ++b) {
      if (!blocks[b]) continue;
      for (unsigned int c = b << block_bits; c < (b + 1) << block_bits; ++c) {
        if (!in_block_placeholder(*font, c) || font->Glyphs.Size >= glyph_limit - 1) continue;
        const float u = placeholder_u(c);
        font->AddGlyph(nullptr, static_cast<ImWchar>(c), 0, 0, 0, font->FontSize, u, placeholder_v, u, placeholder_v,
                       font->FontSize);
        font->Glyphs.back().Visible = 1;
        added = true;
      }
    }
    if (!added) continue;
    font->BuildLookupTable();
    map_blocks(*font);
  }
}

bool FontSet::reserve(GlyphBatch& batch) {
  const int x = row_x_;
  const int y = row_y_;
  const int height = row_height_;
  batch.places.assign(batch.fonts.size(), {});
  for (std::size_t i = 0; i < batch.fonts.size(); ++i) {
    for (const RasterGlyph& glyph : batch.fonts[i]) {
      if (glyph.width == 0 || glyph.height == 0) {
        batch.places[i].emplace_back(-1, -1);
        continue;
      }
      // Each glyph keeps a blank column and row before it, as the builder's.
      const int w = glyph.width + glyph_padding;
      const int h = glyph.height + glyph_padding;
      if (row_x_ + w > room_width_) {
        row_y_ += row_height_;
        row_x_ = 0;
        row_height_ = 0;
      }
      if (w > room_width_ || row_y_ + h > room_height_) {
        row_x_ = x;
        row_y_ = y;
        row_height_ = height;
        batch.places.clear();
        return false;
      }
      batch.places[i].emplace_back(room_x_ + row_x_ + glyph_padding, room_y_ + row_y_ + glyph_padding);
      row_x_ += w;
      row_height_ = std::max(row_height_, h);
    }
  }
  return true;
}

std::vector<AtlasPatch> FontSet::place(ImFontAtlas& atlas, const GlyphBatch& batch) const {
  std::vector<AtlasPatch> patches;
  if (batch.generation != generation_ || batch.places.size() != batch.fonts.size()) return patches;
  for (std::size_t i = 0; i < batch.fonts.size() && i < plans_.size(); ++i) {
    if (plans_[i].font_index < 0 || plans_[i].font_index >= atlas.Fonts.Size) continue;
    ImFont* font = atlas.Fonts[plans_[i].font_index];
    const float top = std::round(font->Ascent);
    bool added = false;
    const auto record = [&](unsigned int c) -> ImFontGlyph* {
      const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
      // Its own, not its block's.
      if (glyph != nullptr && glyph->Codepoint == c) return const_cast<ImFontGlyph*>(glyph);
      if (font->Glyphs.Size >= glyph_limit - 1) return nullptr;
      font->AddGlyph(nullptr, static_cast<ImWchar>(c), 0, 0, 0, 0, 0, 0, 0, 0, 0);
      added = true;
      return &font->Glyphs.back();
    };
    CodePointSet found;
    for (std::size_t j = 0; j < batch.fonts[i].size(); ++j) {
      const RasterGlyph& glyph = batch.fonts[i][j];
      found.set(glyph.codepoint);
      ImFontGlyph* target = record(glyph.codepoint);
      if (target == nullptr) continue;
      const auto [x, y] = batch.places[i][j];
      const bool ink = x >= 0 && glyph.width > 0 && glyph.height > 0;
      target->X0 = glyph.x0;
      target->Y0 = glyph.y0 + top;
      target->X1 = glyph.x1;
      target->Y1 = glyph.y1 + top;
      target->U0 = ink ? static_cast<float>(x) * atlas.TexUvScale.x : 0.0f;
      target->V0 = ink ? static_cast<float>(y) * atlas.TexUvScale.y : 0.0f;
      target->U1 = ink ? static_cast<float>(x + glyph.width) * atlas.TexUvScale.x : 0.0f;
      target->V1 = ink ? static_cast<float>(y + glyph.height) * atlas.TexUvScale.y : 0.0f;
      target->AdvanceX = glyph.advance;
      target->Visible = ink && target->X0 != target->X1 && target->Y0 != target->Y1 ? 1 : 0;
      target->Colored = 0;
      if (glyph.codepoint < static_cast<unsigned int>(font->IndexAdvanceX.Size))
        font->IndexAdvanceX[static_cast<int>(glyph.codepoint)] = glyph.advance;
      if (ink) patches.push_back(AtlasPatch{x, y, glyph.width, glyph.height, glyph.alpha});
    }
    if (added) {
      font->BuildLookupTable();
      map_blocks(*font);
    }
    // What no face has is drawn as the font's fallback glyph from now on.
    const ImFontGlyph* fallback = font->FallbackGlyph;
    for (const unsigned int c : batch.codepoints) {
      if (found[c] || fallback == nullptr) continue;
      const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
      if (glyph == nullptr || glyph == fallback || glyph->Codepoint != c) continue;
      auto* target = const_cast<ImFontGlyph*>(glyph);
      const ImFontGlyph copy = *fallback;
      *target = copy;
      target->Codepoint = c & 0xFFFFu;
      if (c < static_cast<unsigned int>(font->IndexAdvanceX.Size))
        font->IndexAdvanceX[static_cast<int>(c)] = copy.AdvanceX;
    }
  }
  for (const AtlasPatch& patch : patches) copy_patch_to_atlas_pixels(atlas, patch);
  return patches;
}

void copy_patch_to_atlas_pixels(ImFontAtlas& atlas, const AtlasPatch& patch) {
  if (patch.x < 0 || patch.y < 0 || patch.x + patch.width > atlas.TexWidth || patch.y + patch.height > atlas.TexHeight)
    return;
  for (int y = 0; y < patch.height; ++y) {
    const unsigned char* row = patch.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(patch.width);
    const std::size_t at = static_cast<std::size_t>(patch.y + y) * static_cast<std::size_t>(atlas.TexWidth) +
                           static_cast<std::size_t>(patch.x);
    if (atlas.TexPixelsAlpha8 != nullptr) std::copy_n(row, patch.width, atlas.TexPixelsAlpha8 + at);
    if (atlas.TexPixelsRGBA32 != nullptr)
      for (int x = 0; x < patch.width; ++x)
        atlas.TexPixelsRGBA32[at + static_cast<std::size_t>(x)] = IM_COL32(255, 255, 255, row[x]);
  }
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
        if (vertex.uv.y == block_placeholder_v && vertex.uv.x <= -1.0f) {
          const auto b = static_cast<std::size_t>(std::lround(-1.0f - vertex.uv.x));
          if (b >= unbaked_blocks_seen.size() || unbaked_blocks_seen[b] || unbaked_blocks_known[b]) continue;
          unbaked_blocks_seen.set(b);
          seen = true;
          continue;
        }
        if (vertex.uv.y != placeholder_v || !(vertex.uv.x <= -1.0f)) continue;
        const auto c = static_cast<std::size_t>(std::lround(-1.0f - vertex.uv.x));
        if (c >= unbaked_seen.size() || unbaked_seen[c] || unbaked_known[c]) continue;
        unbaked_seen.set(c);
        seen = true;
      }
    }
  }
  return seen;
}

CodePointSet take_unbaked_glyphs() {
  unbaked_known |= unbaked_seen;
  return std::exchange(unbaked_seen, CodePointSet());
}

BlockSet take_unbaked_blocks() {
  unbaked_blocks_known |= unbaked_blocks_seen;
  return std::exchange(unbaked_blocks_seen, BlockSet());
}

void forget_unbaked_glyphs() {
  unbaked_seen.reset();
  unbaked_known.reset();
  unbaked_blocks_seen.reset();
  unbaked_blocks_known.reset();
}

}  // namespace tavelu::ui
