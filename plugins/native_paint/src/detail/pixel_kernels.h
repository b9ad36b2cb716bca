// The per-pixel loops of the pixel edits and the fills, built for the
// baseline, for AVX2 and for AVX-512 and picked once per process; every
// build gives the same bits (integer rules, IEEE single-precision operations in a fixed
// order, no fused multiply-add), which the tests check.
#pragma once

#include <cstdint>

namespace tavelu::native_paint::detail {

// One row of a gradient: everything the pixel rule needs besides the
// column, with the colours' alphas already multiplied by the opacity.
struct GradientRow {
  float qy;         // row centre minus the start point's y
  float x0;         // the start point's x
  float dx, dy;     // end point minus start point
  float squared;    // |d| squared, never below 0.001 squared
  float start_alpha, alpha_span;                   // AS, AE - AS
  float start_premultiplied[3], premultiplied_span[3];  // cS x AS, cE x AE - cS x AS (red, green, blue)
  std::uint32_t spread;  // 0 pad, 1 repeat, 2 reflect
  bool radial;
  bool alpha_locked;
};

struct PixelKernels {
  // Red, green and blue replaced by 255 minus themselves on visible pixels.
  void (*invert)(std::uint32_t* pixels, std::uint64_t count);
  // y = (54R + 183G + 19B + 128) >> 8 into all three channels of visible pixels.
  void (*grayscale)(std::uint32_t* pixels, std::uint64_t count);
  // Part of the way to the unrounded luma, in single precision.
  void (*grayscale_partial)(std::uint32_t* pixels, std::uint64_t count, float amount);
  // Red, green and blue of visible pixels through one 256-entry table.
  void (*channel_table)(std::uint32_t* pixels, std::uint64_t count, const std::uint8_t* table);
  // Black below the limit (256 x level) of the weighted sum, else white.
  void (*threshold)(std::uint32_t* pixels, std::uint64_t count, std::uint32_t limit);
  // The words of [pixels, pixels + count) in reverse order.
  void (*reverse)(std::uint32_t* pixels, std::uint64_t count);
  // The colour with alpha k laid on every pixel, normal or alpha locked.
  void (*fill_normal)(std::uint32_t* pixels, std::uint64_t count, std::uint32_t color, std::uint32_t k);
  void (*fill_alpha_locked)(std::uint32_t* pixels, std::uint64_t count, std::uint32_t color, std::uint32_t k);
  // Columns 0 .. width - 1 of one gradient row laid onto `pixels`.
  void (*gradient_row)(const GradientRow& row, std::uint32_t* pixels, std::uint32_t width);
};

// The kernels for this processor (the widest it runs).
const PixelKernels& pixel_kernels();

namespace baseline {
const PixelKernels& pixel_kernels();
}
namespace avx2 {
const PixelKernels& pixel_kernels();
}
namespace avx512 {
const PixelKernels& pixel_kernels();
}

}  // namespace tavelu::native_paint::detail
