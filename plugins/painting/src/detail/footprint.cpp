/*
 * Turns a dab's radius and tip into semi-axes, extents and a tip level, then answers which columns
 * of a row to visit and how much each pixel is covered. make_footprint runs first; the caller sets
 * the centre and hardness itself, since general_row_span reads center_x and general_coverage reads
 * hardness. The span is deliberately wider than the outline, and coverage decides the final edge.
 */
#include "detail/footprint.h"

#include <algorithm>
#include <cmath>

#include "detail/pixel.h"

namespace tavelu::painting::detail {

void make_footprint(DabFootprint& fp, float radius, const TipGeometry& geometry,
                    float unmirrored_sine, uint32_t mirror, const TipMipChain* tip,
                    const TextureTile* texture) {
  // The floor of 0.5 keeps inverse_long finite for tiny radii; roundness must be above zero for
  // inverse_short to be finite too.
  const float R = std::max(radius, 0.5f);
  const float G = R * geometry.roundness;
  fp.shape = geometry.shape;
  fp.roundness = geometry.roundness;
  fp.cosine = geometry.cosine;
  fp.sine = geometry.sine;
  fp.long_radius = R;
  fp.short_radius = G;
  fp.inverse_long = 1.0f / R;
  fp.inverse_short = 1.0f / G;
  fp.tip = tip;
  fp.texture = texture;
  fp.level = 64;
  fp.level_fraction = 0.0f;
  fp.mirror = 0;
  if (tip != nullptr || texture != nullptr) {
    if (tip != nullptr && 2.0f * G < 64.0f) {
      const float h = std::max(2.0f * G, 1.0f);
      if (h <= 32.0f) {
        // Picks the power of two at or above the short diameter and how far to blend towards the
        // next smaller one. A diameter of 20 gives level 32 and fraction (1 - 20/32) * 2 = 0.75;
        // 16 gives level 16 and fraction 0.
        uint32_t level = 1;
        while (static_cast<float>(level) < h) level *= 2;
        fp.level = level;
        fp.level_fraction = (1.0f - h / static_cast<float>(level)) * 2.0f;
      }
    }
    fp.mirror = mirror;
    // One flip reverses the sense of rotation, so the sine changes sign; two flips make a half
    // turn and keep it.
    if (mirror == 1 || mirror == 2) fp.sine = -unmirrored_sine;
  }
  const float c = std::fabs(fp.cosine);
  const float s = std::fabs(fp.sine);
  if (fp.shape == 1) {
    fp.extent_x = R * c + G * s;
    fp.extent_y = G * c + R * s;
  } else if (fp.roundness == 1.0f) {
    fp.extent_x = R;
    fp.extent_y = R;
  } else {
    fp.extent_x = length2(R * fp.cosine, G * fp.sine);
    fp.extent_y = length2(R * fp.sine, G * fp.cosine);
  }
  fp.fast = fp.shape == 0 && fp.roundness == 1.0f && tip == nullptr && texture == nullptr;
}

float general_coverage(const DabFootprint& fp, float dx, float dy, uint32_t px, uint32_t py) {
  const float R = fp.long_radius;
  const float G = fp.short_radius;
  const float u = dx * fp.cosine + dy * fp.sine;
  const float t = dy * fp.cosine - dx * fp.sine;
  const float nu = u * fp.inverse_long;
  const float nt = t * fp.inverse_short;
  float e;
  float s;
  if (fp.shape == 1) {
    e = std::max(std::fabs(nu), std::fabs(nt));
    const float a = std::fabs(u) - R;
    const float b = std::fabs(t) - G;
    s = length2(std::max(a, 0.0f), std::max(b, 0.0f)) + std::min(std::max(a, b), 0.0f);
  } else {
    e = length2(nu, nt);
    const float g = length2(nu * fp.inverse_long, nt * fp.inverse_short);
    // First-order distance to the ellipse: e - 1 divided by the gradient length g / e. With R = G
    // = 10 and a pixel 12 away, 0.2 * 1.2 / 0.12 = 2. At the centre g is 0, hence -G.
    s = g > 0.0f ? (e - 1.0f) * e / g : -G;
  }
  const float edge = clamp01(0.5f - s);
  // Near hardness 1 the falloff is skipped, as its divisor approaches zero. At hardness 0.5, e =
  // 0.75 gives 0.5.
  float coverage = fp.hardness >= 0.999f ? edge : edge * clamp01((1.0f - e) / (1.0f - fp.hardness));
  if (fp.texture != nullptr && coverage != 0.0f) {
    const uint8_t texel = fp.texture->texel(px, py);
    coverage = texel == 0 ? 0.0f : coverage * (static_cast<float>(texel) / 255.0f);
  }
  if (fp.tip != nullptr) {
    const float sx = (fp.mirror & 1u) ? -nu : nu;
    const float sy = (fp.mirror & 2u) ? -nt : nt;
    float value = sample_tip_level(*fp.tip, fp.level, sx, sy);
    if (fp.level_fraction > 0.0f && fp.level > 1) {
      const float smaller = sample_tip_level(*fp.tip, fp.level / 2, sx, sy);
      value = value + (smaller - value) * fp.level_fraction;
    }
    coverage *= value / 255.0f;
  }
  return coverage;
}

bool general_row_span(const DabFootprint& fp, float dy, int64_t& first, int64_t& end) {
  const double c = fp.cosine;
  const double s = fp.sine;
  const double y = dy;
  double low = 0.0;
  double high = 0.0;
  if (fp.shape == 1) {
    const double a = fp.long_radius + 0.75;
    const double b = fp.short_radius + 0.75;
    low = -1e300;
    high = 1e300;
    // |dx c + y s| <= a and |y c - dx s| <= b, each a slab in dx.
    auto slab = [&](double slope, double offset, double half) {
      if (slope == 0.0) {
        // An inverted interval marks a missed row, and the other slab's max and min cannot make it
        // valid again.
        if (std::fabs(offset) > half) low = 1.0, high = 0.0;
        return;
      }
      double l = (-half - offset) / slope;
      double h = (half - offset) / slope;
      if (l > h) std::swap(l, h);
      low = std::max(low, l);
      high = std::min(high, h);
    };
    slab(c, y * s, a);
    slab(-s, y * c, b);
  } else {
    // The margin grows as the tip flattens, 0.75 at roundness 1 and 2.25 at 0.25, because the
    // distance estimate reads low near the ends of a thin ellipse.
    const double a = fp.long_radius + 0.25 + 0.5 / fp.roundness;
    const double b = fp.short_radius + 0.75;
    const double ia = 1.0 / (a * a);
    const double ib = 1.0 / (b * b);
    // (dx c + y s)^2 ia + (y c - dx s)^2 ib <= 1, a quadratic in dx.
    const double qa = c * c * ia + s * s * ib;
    const double qb = 2.0 * y * c * s * (ia - ib);
    const double qc = y * y * (s * s * ia + c * c * ib) - 1.0;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0 || qa <= 0.0) {
      first = 0;
      end = 0;
      return true;
    }
    const double root = std::sqrt(disc);
    low = (-qb - root) / (2.0 * qa);
    high = (-qb + root) / (2.0 * qa);
  }
  // Written negated so that a NaN bound also yields an empty span.
  if (!(low <= high)) {
    first = 0;
    end = 0;
    return true;
  }
  if (!truncate_to_int64(std::floor(low + fp.center_x - 0.5), first) ||
      !truncate_to_int64(std::ceil(high + fp.center_x - 0.5), end))
    return false;
  // One spare column on each side; end is exclusive, so it moves by two. Columns may lie outside
  // the canvas.
  first -= 1;
  end += 2;
  return true;
}

}  // namespace tavelu::painting::detail
