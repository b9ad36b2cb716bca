/*
 * Adds up the 8-bit coverage of the texels inside the glyph's UV rectangle, so the sum grows with
 * stroke weight and with baked size.
 */
#include "support/glyph_ink.h"

namespace tavelu::test {

double glyph_ink(ImFontAtlas& atlas, const ImFontGlyph& glyph) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  // UVs are fractions of the atlas: with a width of 512, u = 0.25 is column 128.
  const auto column = [&](float u) { return static_cast<int>(u * static_cast<float>(width)); };
  const auto row = [&](float v) { return static_cast<int>(v * static_cast<float>(height)); };
  double ink = 0;
  for (int y = row(glyph.V0); y < row(glyph.V1); ++y)
    for (int x = column(glyph.U0); x < column(glyph.U1); ++x) ink += pixels[y * width + x];
  return ink;
}

}  // namespace tavelu::test
