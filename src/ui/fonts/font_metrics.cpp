/*
 * Reads two facts from raw font bytes through stb_truetype: how the em relates to the pixel
 * height, and which code points have a glyph. Both queries open the face anew with open_face and
 * return nullopt when that fails. The opened stbtt_fontinfo points into the caller's bytes, so it
 * must not outlive them.
 */
#include "ui/fonts/font_metrics.h"

#include <limits>

// The toolkit's own copy of the rasteriser, kept private to this file, so
// the metrics are read exactly as the atlas reads them.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

namespace tavelu::ui {

namespace {

std::optional<stbtt_fontinfo> open_face(std::span<const unsigned char> data, std::uint32_t face) {
  if (data.size() < 12 || data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      face > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), static_cast<int>(face));
  // stb_truetype returns -1 for a face index the data does not have.
  if (offset < 0 || static_cast<std::size_t>(offset) >= data.size()) return std::nullopt;
  stbtt_fontinfo info;
  if (stbtt_InitFont(&info, data.data(), offset) == 0) return std::nullopt;
  return info;
}

}  // namespace

std::optional<float> em_share_of_pixel_height(std::span<const unsigned char> data, std::uint32_t face) {
  std::optional<stbtt_fontinfo> opened = open_face(data, face);
  if (!opened) return std::nullopt;
  stbtt_fontinfo& info = *opened;
  int ascent = 0;
  int descent = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Descent is normally negative, so the difference is the full height, by which
  // stbtt_ScaleForPixelHeight divides.
  if (ascent - descent <= 0) return std::nullopt;
  const float per_height = stbtt_ScaleForPixelHeight(&info, 1.0f);
  const float per_em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
  if (!(per_height > 0.0f) || !(per_em > 0.0f)) return std::nullopt;
  // With 1000 units per em, ascent 900 and descent -300, this is (1/1200) / (1/1000), about 0.833.
  return per_height / per_em;
}

std::optional<CodePointSet> covered_code_points(std::span<const unsigned char> data, std::uint32_t face) {
  std::optional<stbtt_fontinfo> opened = open_face(data, face);
  if (!opened) return std::nullopt;
  CodePointSet covered;
  // Glyph index 0 is the missing-glyph entry, so it counts as not covered.
  for (int c = 0; c < static_cast<int>(covered.size()); ++c)
    if (stbtt_FindGlyphIndex(&*opened, c) != 0) covered.set(static_cast<std::size_t>(c));
  return covered;
}

}  // namespace tavelu::ui
