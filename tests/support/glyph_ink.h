#pragma once
// How much ink a baked glyph holds: its coverage summed over its rectangle
// of the font atlas, to tell a bold glyph from a regular one.

#include <imgui.h>

namespace tavelu::test {

// `glyph` must be one of `atlas`'s fonts' glyphs, the atlas built.
double glyph_ink(ImFontAtlas& atlas, const ImFontGlyph& glyph);

}  // namespace tavelu::test
