#pragma once
// What the toolkit's rasteriser makes of a font file's size: it bakes a face
// so that its ascent less its descent fills the pixel size asked for, so two
// faces asked for at one size show letters of different sizes. The em's
// share of that height lets fonts merged into one be baked at one em.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

namespace tavelu::ui {

// The face's em over its ascent less its descent, as the rasteriser reads
// them (0.86 for DejaVu Sans, 0.69 for Noto Sans CJK); none for data that
// is not a font with that face.
std::optional<float> em_share_of_pixel_height(std::span<const unsigned char> data, std::uint32_t face);

// Code points of the Basic Multilingual Plane (the toolkit's characters).
using CodePointSet = std::bitset<0x10000>;

// The code points the face has a glyph for; none for data that is not a
// font with that face.
std::optional<CodePointSet> covered_code_points(std::span<const unsigned char> data, std::uint32_t face);

}  // namespace tavelu::ui
