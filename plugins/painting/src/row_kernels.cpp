/*
 * Computes brush coverage for one row of a round dab and blends one colour over a row of ARGB
 * pixels by such coverage. Each job has a single always-inlined body, wrapped once for the
 * baseline target and once for AVX2, so both builds share the same arithmetic. The wrappers are
 * gathered into constant tables of function pointers, and the last function picks one table for
 * the running CPU. The coverage integers written by the first kernel have the form the second
 * takes as its values.
 */
#include "row_kernels.h"

#include <algorithm>
#include <cmath>

namespace tavelu::painting {

namespace {

// NaN gives 0.
inline float clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

// Written branch-free so it vectorises; inlined into each build below.
[[gnu::always_inline]] inline void fast_round_row_body(const FastRow& r, int32_t x0, uint32_t count,
                                                       int32_t* values) {
  const float radius = r.radius;
  const float factor = r.factor;
  // The count is rounded up to whole blocks and the excess is written too, so values needs room
  // for the padded count, not just count.
  const uint32_t padded = (count + kRowBlock - 1) / kRowBlock * kRowBlock;
  for (uint32_t block = 0; block < padded; block += kRowBlock) {
    for (uint32_t j = 0; j < kRowBlock; ++j) {
      const int32_t column = x0 + static_cast<int32_t>(block + j);
      // The pixel centre is taken relative to the dab in f64 and only the small difference is
      // narrowed to float, which keeps precision at large columns.
      const float dx = static_cast<float>(static_cast<double>(column) + 0.5 - r.center_x);
      const float d2 = dx * dx + r.dy2;
      const float d = std::sqrt(d2);
      float edge = clamp01(radius - d + 0.5f);
      float soft = 1.0f;
      if (r.hard) {
        // A hard dab ramps over one pixel around the radius: d = radius gives 0.5, half a pixel
        // further gives 0. The solid core overrides the ramp with full coverage.
        edge = (r.solid_core && d2 <= r.inner) ? 1.0f : edge;
      } else {
        soft = clamp01((radius - d) / r.soft_span);
      }
      const float scaled = r.stroke ? edge * factor * 65535.0f * soft : factor * 255.0f * edge * soft;
      // Adding one half before truncation rounds to nearest, which holds because no factor of edge
      // or soft is negative.
      const auto value = static_cast<int32_t>(static_cast<double>(scaled) + 0.5);
      values[block + j] = d2 > r.outer ? 0 : value;
    }
  }
}

// Every quotient is a correctly rounded f64 division, exact here.
[[gnu::always_inline]] inline void over_row_body(uint32_t* __restrict row, const int32_t* __restrict values,
                                                 uint32_t count, uint32_t color) {
  const int32_t red = static_cast<int32_t>((color >> 16) & 0xFF) * 255;
  const int32_t green = static_cast<int32_t>((color >> 8) & 0xFF) * 255;
  const int32_t blue = static_cast<int32_t>(color & 0xFF) * 255;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t a = std::min(values[i], 255);
    const uint32_t p = row[i];
    const auto b = static_cast<int32_t>(p >> 24);
    const int32_t d = (255 - a) * b;
    // Rounded source-over alpha: a = 128 over an opaque pixel gives d = 127 * 255 = 32385 and 128
    // + 32512 / 255 = 255.
    const int32_t out_alpha = a + (d + 127) / 255;
    // The floor of 1 avoids a division by zero when both alphas are 0; the result of such a pixel
    // is discarded below.
    const double denominator = static_cast<double>(std::max(out_alpha, 1) * 255);
    const int32_t bias = out_alpha * 127;
    auto channel = [&](int32_t source255, int32_t t) {
      const double numerator = static_cast<double>(a * source255 + d * t + bias);
      // Source 200 over 100 with a = 128, opaque below: (6528000 + 3238500 + 32385) / 65025
      // truncates to 150. The cap catches an out_alpha that was rounded down.
      return std::min(static_cast<int32_t>(numerator / denominator), 255);
    };
    const int32_t r = channel(red, static_cast<int32_t>((p >> 16) & 0xFF));
    const int32_t g = channel(green, static_cast<int32_t>((p >> 8) & 0xFF));
    const int32_t bl = channel(blue, static_cast<int32_t>(p & 0xFF));
    const uint32_t out = (static_cast<uint32_t>(out_alpha) << 24) | (static_cast<uint32_t>(r) << 16) |
                         (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(bl);
    // Without coverage the old pixel is kept bit for bit, including the colour of a transparent
    // one.
    row[i] = a <= 0 ? p : out;
  }
}

void fast_round_row_baseline(const FastRow& r, int32_t x0, uint32_t count, int32_t* values) {
  fast_round_row_body(r, x0, count, values);
}

void over_row_baseline(uint32_t* row, const int32_t* values, uint32_t count, uint32_t color) {
  over_row_body(row, values, count, color);
}

__attribute__((target("avx2"))) void fast_round_row_avx2(const FastRow& r, int32_t x0, uint32_t count,
                                                         int32_t* values) {
  fast_round_row_body(r, x0, count, values);
}

__attribute__((target("avx2"))) void over_row_avx2(uint32_t* row, const int32_t* values, uint32_t count,
                                                   uint32_t color) {
  over_row_body(row, values, count, color);
}

}  // namespace

namespace baseline {
const RowKernels& row_kernels() {
  static constexpr RowKernels kernels{fast_round_row_baseline, over_row_baseline};
  return kernels;
}
}  // namespace baseline

namespace avx2 {
const RowKernels& row_kernels() {
  static constexpr RowKernels kernels{fast_round_row_avx2, over_row_avx2};
  return kernels;
}
}  // namespace avx2

const RowKernels& row_kernels() {
  // The CPU is asked once, on the first call; later calls reuse the chosen table.
  static const RowKernels& chosen = __builtin_cpu_supports("avx2") ? avx2::row_kernels() : baseline::row_kernels();
  return chosen;
}

}  // namespace tavelu::painting
