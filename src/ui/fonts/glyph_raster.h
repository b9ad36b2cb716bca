#pragma once
// Glyphs of one face rasterised as the toolkit's atlas builder does it
// (the same rasteriser, sizes, oversampling and padding), each into a
// bitmap of its own, so they can be made on any thread and placed into an
// atlas that is already built. Nothing here touches a toolkit context.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tavelu::ui {

struct RasterGlyph {
  unsigned int codepoint = 0;
  // Rows of `width` coverage bytes; empty for a glyph that draws nothing.
  int width = 0;
  int height = 0;
  std::vector<unsigned char> alpha;
  // The quad from the pen on the baseline's line top, before the font's
  // rounded ascent is added to the rows; and the pen's advance.
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  float advance = 0;
};

// One face of font data the caller keeps readable.
class FontFace {
 public:
  static std::optional<FontFace> open(std::span<const unsigned char> data, std::uint32_t face);
  FontFace(FontFace&&) noexcept;
  FontFace& operator=(FontFace&&) noexcept;
  ~FontFace();

  bool has_glyph(unsigned int codepoint) const;
  // The em over the ascent less the descent (font_metrics.h).
  float em_share() const;
  // At `pixel_height` (the ascent less the descent, as the builder takes a
  // font's size), `oversample_h` × `oversample_v`; a code point the face
  // lacks is left out.
  std::vector<RasterGlyph> rasterise(float pixel_height, int oversample_h, int oversample_v,
                                     std::span<const unsigned int> codepoints) const;

 private:
  struct Info;
  explicit FontFace(std::unique_ptr<Info> info);
  std::unique_ptr<Info> info_;
};

}  // namespace tavelu::ui
