/*
 * Rasterises glyphs of one font face with stb_truetype, each into a tightly cut bitmap of its own.
 * `open` checks the data and reads the face's tables; the other methods work from that parsed
 * state, which points into the caller's bytes and copies none of them. `rasterise` drives the
 * library's packing calls one glyph at a time, without its packer.
 */
#include "ui/fonts/glyph_raster.h"

#include <algorithm>
#include <limits>

// The toolkit's own copy of the rasteriser, kept private to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

namespace tavelu::ui {

namespace {

// The atlas builder's padding between glyphs.
constexpr int glyph_padding = 1;

}  // namespace

// Only this file sees the library's type, so the move members and the destructor are defaulted
// below, where Info is complete, and not in the header.
struct FontFace::Info {
  stbtt_fontinfo font;
};

FontFace::FontFace(std::unique_ptr<Info> info) : info_(std::move(info)) {}
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;
FontFace::~FontFace() = default;

std::optional<FontFace> FontFace::open(std::span<const unsigned char> data, std::uint32_t face) {
  // An sfnt header takes 12 bytes, and the library counts offsets and faces in int.
  if (data.size() < 12 || data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      face > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), static_cast<int>(face));
  // A face index the collection does not have gives -1.
  if (offset < 0 || static_cast<std::size_t>(offset) >= data.size()) return std::nullopt;
  auto info = std::make_unique<Info>();
  if (stbtt_InitFont(&info->font, data.data(), offset) == 0) return std::nullopt;
  return FontFace(std::move(info));
}

bool FontFace::has_glyph(unsigned int codepoint) const {
  // Glyph 0 is the face's "missing" glyph.
  return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

float FontFace::em_share() const {
  // The scales are 1 / (ascent - descent) and 1 / em, so their quotient is em / (ascent -
  // descent): 1000 units over 1160 + 290 gives about 0.69. A scale that is not positive gives 1.
  const float per_height = stbtt_ScaleForPixelHeight(&info_->font, 1.0f);
  const float per_em = stbtt_ScaleForMappingEmToPixels(&info_->font, 1.0f);
  return per_height > 0 && per_em > 0 ? per_height / per_em : 1.0f;
}

std::vector<RasterGlyph> FontFace::rasterise(float pixel_height, int oversample_h, int oversample_v,
                                             std::span<const unsigned int> codepoints) const {
  std::vector<RasterGlyph> glyphs;
  stbtt_fontinfo* font = &info_->font;
  oversample_h = std::clamp(oversample_h, 1, 8);
  oversample_v = std::clamp(oversample_v, 1, 8);
  // One packing context for its settings; each glyph is rendered into a
  // buffer of its own rectangle's size.
  stbtt_pack_context context;
  if (stbtt_PackBegin(&context, nullptr, 4096, 4096, 0, glyph_padding, nullptr) == 0) return glyphs;
  std::vector<unsigned char> buffer;
  for (const unsigned int codepoint : codepoints) {
    if (!has_glyph(codepoint)) continue;
    int c = static_cast<int>(codepoint);
    stbtt_packedchar packed{};
    stbtt_pack_range range{};
    range.font_size = pixel_height;
    range.array_of_unicode_codepoints = &c;
    range.num_chars = 1;
    range.chardata_for_range = &packed;
    range.h_oversample = static_cast<unsigned char>(oversample_h);
    range.v_oversample = static_cast<unsigned char>(oversample_v);
    stbrp_rect rect{};
    // The gather call copies the oversampling from the context over the range's, so the context
    // has to hold it first.
    context.h_oversample = static_cast<unsigned int>(oversample_h);
    context.v_oversample = static_cast<unsigned int>(oversample_v);
    if (stbtt_PackFontRangesGatherRects(&context, font, &range, 1, &rect) != 1) continue;
    // The render takes the padding off the rectangle it is given.
    const int stride = rect.w;
    buffer.assign(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h), 0);
    context.pixels = buffer.data();
    context.width = rect.w;
    context.height = rect.h;
    context.stride_in_bytes = stride;
    rect.x = 0;
    rect.y = 0;
    // The render skips a rectangle not marked as packed.
    rect.was_packed = 1;
    stbtt_PackFontRangesRenderIntoRects(&context, font, &range, 1, &rect);
    RasterGlyph glyph;
    glyph.codepoint = codepoint;
    // The padding lies at the left and top: a rectangle 12 wide gives x0 = 1, x1 = 12 and a width
    // of 11.
    glyph.width = packed.x1 - packed.x0;
    glyph.height = packed.y1 - packed.y0;
    glyph.x0 = packed.xoff;
    glyph.y0 = packed.yoff;
    glyph.x1 = packed.xoff2;
    glyph.y1 = packed.yoff2;
    glyph.advance = packed.xadvance;
    if (glyph.width > 0 && glyph.height > 0) {
      glyph.alpha.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
      for (int y = 0; y < glyph.height; ++y)
        std::copy_n(buffer.data() + (packed.y0 + y) * stride + packed.x0, glyph.width,
                    glyph.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width));
    } else {
      // Oversampling can leave a blank glyph one side: a space at 2 × 1 comes out 1 × 0. Its
      // advance still counts.
      glyph.width = glyph.height = 0;
    }
    glyphs.push_back(std::move(glyph));
  }
  context.pixels = nullptr;
  stbtt_PackEnd(&context);
  return glyphs;
}

}  // namespace tavelu::ui
