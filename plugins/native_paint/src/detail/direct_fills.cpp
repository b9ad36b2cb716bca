// The colour fill, the gradient and the direct flood fills.
#include <cmath>
#include <cstdint>

#include "detail/bits.h"
#include "detail/fills.h"
#include "detail/pixel_kernels.h"
#include "detail/scanline.h"

namespace tavelu::native_paint::detail {
namespace {

std::uint64_t pixel_count(const Layer& layer) { return std::uint64_t{layer.width} * layer.height; }

// Whether a pixel matches the seed colour: the general rule, and the two
// exact cases of tolerance 0 that one comparison answers.
struct SameWord {
  std::uint32_t seed;
  bool operator()(std::uint32_t p) const { return p == seed; }
};
struct Transparent {
  bool operator()(std::uint32_t p) const { return alpha_of(p) == 0; }
};
struct Within {
  MatchColor seed;
  std::uint32_t tolerance;
  bool operator()(std::uint32_t p) const { return matches(p, seed, tolerance); }
};

// Runs `fill` with the matcher the seed and the tolerance call for.
template <typename Fill>
void with_matcher(std::uint32_t seed, std::uint32_t tolerance, Fill&& fill) {
  // Opaque seeds match only themselves, transparent ones every transparent pixel.
  if (tolerance == 0 && alpha_of(seed) == 255) return fill(SameWord{seed});
  if (tolerance == 0 && alpha_of(seed) == 0) return fill(Transparent{});
  fill(Within{match_color(seed), tolerance});
}

// The contiguous fill. Without `track_visited` a painted pixel must never
// match again (checked by the caller), so the pixels themselves tell what
// is filled.
template <bool track_visited, typename Match, typename Lay>
void contiguous_fill(const Layer& layer, const FloodSpec& fill, const Match& candidate_color, Lay&& lay_on) {
  const std::uint32_t width = layer.width;
  PixelBits visited(track_visited ? pixel_count(layer) : 0);
  const auto candidate = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint64_t i = std::uint64_t{y} * width + x;
    if constexpr (track_visited) {
      if (visited.test(i)) return false;
    }
    return candidate_color(layer.pixels[i]);
  };
  const auto fill_run = [&](std::uint32_t y, std::uint32_t first, std::uint32_t last) {
    std::uint32_t* row = layer.pixels + std::uint64_t{y} * width;
    for (std::uint32_t x = first; x <= last; ++x) {
      if constexpr (track_visited) visited.set(std::uint64_t{y} * width + x);
      row[x] = lay_on(row[x]);
    }
  };
  scanline_fill(width, layer.height, fill.seed_x, fill.seed_y, candidate, fill_run);
}

}  // namespace

void fill_color(const Layer& layer, std::uint32_t color, bool alpha_locked) {
  const PixelKernels& kernels = pixel_kernels();
  (alpha_locked ? kernels.fill_alpha_locked : kernels.fill_normal)(layer.pixels, pixel_count(layer), color,
                                                                    alpha_of(color));
}

void fill_gradient(const Layer& layer, const GradientSpec& gradient, bool alpha_locked) {
  GradientRow row{};
  row.x0 = gradient.x0;
  row.dx = gradient.x1 - gradient.x0;
  row.dy = gradient.y1 - gradient.y0;
  const float squared = row.dx * row.dx + row.dy * row.dy;
  row.squared = squared < 0.001f * 0.001f ? 0.001f * 0.001f : squared;
  const std::uint32_t start_alpha = alpha_of(gradient.start);
  const std::uint32_t end_alpha = alpha_of(gradient.end);
  row.start_alpha = static_cast<float>(start_alpha);
  row.alpha_span = static_cast<float>(static_cast<std::int32_t>(end_alpha) - static_cast<std::int32_t>(start_alpha));
  for (int channel = 0; channel < 3; ++channel) {
    const int shift = 16 - 8 * channel;
    const auto start = static_cast<std::int32_t>(((gradient.start >> shift) & 0xFF) * start_alpha);
    const auto end = static_cast<std::int32_t>(((gradient.end >> shift) & 0xFF) * end_alpha);
    row.start_premultiplied[channel] = static_cast<float>(start);
    row.premultiplied_span[channel] = static_cast<float>(end - start);
  }
  row.spread = gradient.spread;
  row.radial = gradient.radial;
  row.alpha_locked = alpha_locked;
  const PixelKernels& kernels = pixel_kernels();
  for (std::uint32_t y = 0; y < layer.height; ++y) {
    row.qy = (static_cast<float>(y) + 0.5f) - gradient.y0;
    kernels.gradient_row(row, layer.pixels + std::uint64_t{y} * layer.width, layer.width);
  }
}

void flood_fill(const Layer& layer, const FloodSpec& fill) {
  const std::uint32_t k = alpha_of(fill.color);
  if (k == 0) return;
  const std::uint32_t seed = layer.pixels[std::uint64_t{fill.seed_y} * layer.width + fill.seed_x];
  if (k == 255 && fill.tolerance == 0 && fill.color == seed) return;
  const auto lay_on = [&](std::uint32_t p) { return lay(fill.rule, p, fill.color, k); };
  with_matcher(seed, fill.tolerance, [&](const auto& candidate) {
    if (!fill.contiguous) {
      const std::uint64_t count = pixel_count(layer);
      for (std::uint64_t i = 0; i < count; ++i)
        if (candidate(layer.pixels[i])) layer.pixels[i] = lay_on(layer.pixels[i]);
      return;
    }
    // The usual bucket fill: an opaque colour laid normally becomes the
    // pixel, and when that colour does not match the seed no painted pixel can.
    if (fill.rule == LayRule::normal && k == 255 && !candidate(fill.color)) {
      contiguous_fill<false>(layer, fill, candidate, [&](std::uint32_t) { return fill.color; });
    } else {
      contiguous_fill<true>(layer, fill, candidate, lay_on);
    }
  });
}

}  // namespace tavelu::native_paint::detail
