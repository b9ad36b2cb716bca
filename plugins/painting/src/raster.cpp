/*
 * Renders brush dabs into RGBA8 or A8 planes leased from the host. render_dab builds a footprint
 * and a rectangle clipped to the canvas, packs them in a DabClosure and hands a kernel to one of
 * the host's lease functions; the kernel checks the view it gets, computes coverage per pixel and
 * blends. With dab opacity it blends over the view's contents. With stroke opacity 16-bit coverage
 * builds up in StrokeTileMap tiles and pixels are recomputed from the origin view, so prepare must
 * have sized the map before the first dab. Failures set target.failed, which stops later
 * render_dab calls.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "row_kernels.h"

namespace tavelu::painting {

namespace {

// Halves away from zero for a non-negative f32: exact in f64. NaN and
// negatives give 0 and huge values saturate, so host settings out of range
// (a NaN hardness, say) never reach an undefined conversion.
inline int32_t round_nonnegative(float value) {
  const float bounded = value > 0.0f ? std::min(value, 1.0e9f) : 0.0f;
  // The sum is taken in f64 because f32 would round 0.49999997 + 0.5 up to 1. The cap of 1.0e9
  // fits an int32_t.
  return static_cast<int32_t>(static_cast<double>(bounded) + 0.5);
}

// NaN gives 0.
inline float clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

inline float length2(float a, float b) { return std::sqrt(a * a + b * b); }

// Rounds to the nearest integer; an odd divisor leaves no ties. Blending 100 and 50 with weights
// 128 and 127 gives 19150, and (19150 + 127) / 255 = 75.
inline uint32_t div255(uint32_t value) { return (value + 127) / 255; }

// n / (255 a) for every n below 2^26 as (n * m) >> 42 with m = ceil(2^42 / (255 a)):
// the rounding error n (m 255 a - 2^42) stays below 2^42, so the quotient is exact.
struct OverDivisors {
  // Entry 0 stays 0 and must not be used as a divisor. The largest entry, for a = 1, is
  // 17247241221, below 2^35, so its product with a numerator below 2^26 fits in 64 bits.
  uint64_t magic[256]{};
  constexpr OverDivisors() {
    for (uint64_t a = 1; a < 256; ++a) {
      const uint64_t d = 255 * a;
      // Adding d - 1 before the division rounds up, which the exactness argument above relies on.
      magic[a] = ((uint64_t{1} << 42) + d - 1) / d;
    }
  }
};
constexpr OverDivisors kOverDivisors;

// Straight-alpha over. Opaque and empty destinations take the short forms the
// general formula reduces to exactly.
inline uint32_t over(uint32_t color, uint32_t alpha, uint32_t destination) {
  // Zero alpha leaves first, so the resulting alpha further down is at least 1 and does not select
  // the empty table entry.
  if (alpha == 0) return destination;
  if (alpha >= 255) return (color & 0xFFFFFFu) | 0xFF000000u;
  const uint32_t b = destination >> 24;
  if (b == 0) return (color & 0xFFFFFFu) | (alpha << 24);
  if (b == 255) {
    // d = (255 - a) 255 and A = 255, so 255 cancels out of every channel.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t s = (color >> shift) & 0xFF;
      const uint32_t t = (destination >> shift) & 0xFF;
      out |= div255(alpha * s + (255 - alpha) * t) << shift;
    }
    return out;
  }
  // For alpha 128 over a destination alpha of 128, d = 127 * 128 = 16256 and the resulting alpha
  // is 128 + 64 = 192. A channel of 200 over 100 gives 6528000 + 1625600 + 24384 = 8177984, and
  // dividing by 255 * 192 yields 167.
  const uint32_t d = (255 - alpha) * b;
  const uint32_t out_alpha = alpha + (d + 127) / 255;
  const uint64_t magic = kOverDivisors.magic[out_alpha];
  // Just under half of the divisor 255 * out_alpha, which turns the truncating division into
  // rounding.
  const uint32_t bias = out_alpha * 127;
  uint32_t out = out_alpha << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = (color >> shift) & 0xFF;
    const uint32_t t = (destination >> shift) & 0xFF;
    const uint64_t numerator = alpha * s * 255 + d * t + bias;  // below 2^26
    const auto channel = static_cast<uint32_t>((numerator * magic) >> 42);
    // The clamp is needed because out_alpha is itself rounded. Alpha 1 over white with alpha 130
    // gives out_alpha 130, where the exact sum is nearer 130.5, and the channel comes out as 256.
    out |= std::min<uint32_t>(channel, 255) << shift;
  }
  return out;
}


// Treats both ranges as half open, so ranges that merely touch do not overlap. The end addresses
// must not wrap for the answer to hold.
bool ranges_overlap(const void* a, uint64_t a_bytes, const void* b, uint64_t b_bytes) {
  const auto a0 = reinterpret_cast<uintptr_t>(a);
  const auto b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + b_bytes && b0 < a0 + a_bytes;
}

// The limit is subtracted instead of adding bytes to the address, so the test does not depend on a
// sum that could itself wrap.
bool range_wraps(const void* start, uint64_t bytes) {
  return reinterpret_cast<uintptr_t>(start) > UINTPTR_MAX - bytes;
}

// Elements from the first pixel to the last, without the padding after the final row: width 10,
// height 3 and stride 16 need 2 * 16 + 10 = 42. The height must be at least 1, as height - 1 is
// unsigned.
uint64_t view_span(uint32_t width, uint32_t height, uint32_t stride) {
  return uint64_t{height - 1} * stride + width;
}

// A view handed back by the host for a leased rectangle.
bool view_matches(const RasterView* view, const EditRegion& region) {
  if (view == nullptr || view->data == nullptr) return false;
  if (view->width != region.width || view->height != region.height) return false;
  if (view->x != region.x || view->y != region.y) return false;
  // Empty views are refused before view_span, whose height - 1 would wrap for 0.
  if (view->width == 0 || view->height == 0) return false;
  if (view->stride < view->width || view->stride > TAVELU_MAX_SIDE) return false;
  const uint64_t span = view_span(view->width, view->height, view->stride);
  return view->len >= span && view->len <= TAVELU_MAX_PIXELS;
}

// The state a kernel gets back through the host's untyped data pointer. It lives on render_dab's
// stack and points to the caller's target, so it is valid only while the lease call runs.
struct DabClosure {
  DabFootprint footprint;
  DabParams dab;  // opacity already carries the flow in dab opacity mode
  EditRegion rect{};
  DabTarget* target = nullptr;
  uint8_t value = 0;  // A8 target value
};

// Scales coverage to 0..255 for dabs that are blended directly. Both scale types offer the same
// members, so visit_dab can be compiled for either.
struct DabScale {
  static constexpr bool kStroke = false;
  float opacity;
  float factor() const { return opacity; }
  int32_t fast(float edge, float soft) const {
    return round_nonnegative(opacity * 255.0f * edge * soft);
  }
  int32_t general(float coverage) const { return round_nonnegative(coverage * opacity * 255.0f); }
};

// Scales coverage to 0..65535 for accumulation. The finer steps keep faint dabs alive: a product
// of 0.001 becomes 66 here, while on the 8-bit scale it would round to 0 and a stroke of such dabs
// would not build up.
struct StrokeScale {
  static constexpr bool kStroke = true;
  float flow;
  float factor() const { return flow; }
  int32_t fast(float edge, float soft) const {
    return round_nonnegative(edge * flow * 65535.0f * soft);
  }
  int32_t general(float coverage) const { return round_nonnegative(coverage * flow * 65535.0f); }
};

// The round fast path row by row: row_visit(x0, py, values, count) gets the
// scaled coverage of a conservative span; the exact test is in the values.
template <class RowVisit>
void fast_round_rows(const DabFootprint& fp, const EditRegion& area, float factor, bool stroke,
                     RowVisit&& row_visit) {
  if (area.width > TAVELU_MAX_SIDE) return;  // leases are never wider
  const uint32_t x_end = area.x + area.width;
  const uint32_t y_end = area.y + area.height;
  FastRow r{};
  r.center_x = fp.center_x;
  r.radius = fp.long_radius;
  // The antialiased edge runs from half a pixel inside the radius to half a pixel outside. Both
  // limits are kept squared so they can be compared with squared distances.
  r.outer = (r.radius + 0.5f) * (r.radius + 0.5f);
  r.inner = (r.radius - 0.5f) * (r.radius - 0.5f);
  // Squaring hides the sign of radius - 0.5, so this flag records whether an inner disc exists at
  // all.
  r.solid_core = r.radius >= 0.5f;
  r.hard = fp.hardness >= 0.999f;
  // The distance over which a soft tip fades. It reaches 0 at hardness 1, which is why nearly hard
  // tips are marked by the hard flag.
  r.soft_span = (1.0f - fp.hardness) * r.radius;
  // Edge and softness stay within 0..1, so a bounded factor keeps every
  // scaled value finite and in range; real opacities and flows are at most 1.
  r.factor = factor > 0.0f ? std::min(factor, 1.0e6f) : 0.0f;
  r.stroke = stroke;
  const RowKernels& kernels = row_kernels();
  // One row of scaled coverage, reused for each row. The width test at the top keeps a row within
  // TAVELU_MAX_SIDE, and kRowBlock entries of slack follow it.
  int32_t values[TAVELU_MAX_SIDE + kRowBlock];
  for (uint32_t py = area.y; py < y_end; ++py) {
    const float dy = static_cast<float>(static_cast<double>(py) + 0.5 - fp.center_y);
    r.dy2 = dy * dy;
    // Rows beyond the outer limit are skipped, which also keeps the argument of the square root
    // below from being negative.
    if (r.dy2 > r.outer) continue;
    // Truncation with a pixel to spare on each side keeps the span
    // conservative without a libm floor per row.
    const double reach = std::sqrt(static_cast<double>(r.outer - r.dy2)) + 1.0;
    // For centre 10, radius 3 and dy = 0 the reach is 3.5 + 1 = 4.5, so first = 5 - 1 = 4 and last
    // = 14 + 1 = 15. The pixels with coverage, 7 to 12, lie well inside that span.
    const double first = static_cast<double>(static_cast<int64_t>(fp.center_x - reach) - 1);
    const double last = static_cast<double>(static_cast<int64_t>(fp.center_x + reach) + 1);
    // The comparison with the area comes before the cast, since converting a negative double to an
    // unsigned type is undefined. Taking the maximum with x0 does the same for a span that ends
    // left of the area.
    const uint32_t x0 = first <= area.x ? area.x : static_cast<uint32_t>(std::min<double>(first, x_end));
    const uint32_t x1 = last >= x_end ? x_end : static_cast<uint32_t>(std::max<double>(last, x0));
    if (x1 <= x0) continue;
    kernels.fast_round_row(r, static_cast<int32_t>(x0), x1 - x0, values);
    row_visit(x0, py, values, x1 - x0);
  }
}

// Calls visit(px, py, value) for every pixel of `area` whose scaled coverage
// is above 0, row by row.
template <class Scale, class Visit>
void visit_dab(const DabFootprint& fp, const EditRegion& area, const Scale& scale, Visit&& visit) {
  const uint32_t x_end = area.x + area.width;
  const uint32_t y_end = area.y + area.height;
  // The scale object supplies the factor and the range flag, so the row kernel delivers values
  // already on the scale that visit expects. Zero entries of the conservative span are dropped
  // here.
  if (fp.fast) {
    fast_round_rows(fp, area, scale.factor(), Scale::kStroke,
                    [&](uint32_t x0, uint32_t py, const int32_t* values, uint32_t count) {
                      for (uint32_t i = 0; i < count; ++i)
                        if (values[i] > 0) visit(x0 + i, py, values[i]);
                    });
    return;
  }
  for (uint32_t py = area.y; py < y_end; ++py) {
    const float dy = static_cast<float>(static_cast<double>(py) + 0.5 - fp.center_y);
    int64_t first = 0;
    int64_t end = 0;
    general_row_span(fp, dy, first, end);
    // The span ignores the area and may start left of the canvas, so it stays in signed 64-bit
    // form until it has been clipped.
    first = std::max<int64_t>(first, area.x);
    end = std::min<int64_t>(end, x_end);
    for (int64_t column = first; column < end; ++column) {
      const auto px = static_cast<uint32_t>(column);
      const float dx = static_cast<float>(static_cast<double>(px) + 0.5 - fp.center_x);
      const float coverage = general_coverage(fp, dx, dy, px, py);
      // Written as a negated comparison so that a NaN coverage is skipped as well.
      if (!(coverage > 0.0f)) continue;
      const int32_t value = scale.general(coverage);
      if (value > 0) visit(px, py, value);
    }
  }
}

inline uint32_t alpha_of(uint32_t pixel) { return pixel >> 24; }

// Moves the three colour channels towards color by amount / 255 and keeps the pixel's alpha byte,
// as alpha lock requires.
inline uint32_t mix_channels(uint32_t color, uint32_t pixel, uint32_t amount) {
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (color >> shift) & 0xFF;
    const uint32_t p = (pixel >> shift) & 0xFF;
    out |= div255(amount * c + (255 - amount) * p) << shift;
  }
  return out;
}

// The leased elements must not cover the records the kernel reads while it
// writes them.
bool view_clear_of_records(const RasterView* view, uint64_t bytes, const DabClosure* closure,
                           const DabTarget& target) {
  // The wrap test runs first because the overlap tests are meaningful only for ranges that do not
  // wrap.
  return !range_wraps(view->data, bytes) && !ranges_overlap(view->data, bytes, closure, sizeof *closure) &&
         !ranges_overlap(view->data, bytes, view, sizeof *view) &&
         !ranges_overlap(view->data, bytes, &target, sizeof target);
}

// Indexed by canvas coordinates, not by position in the view, and without a bounds test. The
// kernels check beforehand that the clip covers their rectangle.
inline uint8_t clip_value(const MaskView* clip, uint32_t px, uint32_t py) {
  return clip->data[uint64_t{py} * clip->stride + px];
}

// Blends a dab directly into the leased RGBA8 pixels. It returns 1 before writing anything if the
// view does not fit the closure, and the host's status carries a failure back to render_dab.
uint32_t rgba_dab_kernel(void* data, const RasterView* view) {
  auto* closure = static_cast<DabClosure*>(data);
  if (closure == nullptr || !view_matches(view, closure->rect)) return 1;
  const DabTarget& target = *closure->target;
  // The pixels are accessed as uint32_t, so a misaligned pointer is refused before it is cast. len
  // counts pixels, hence the factor 4.
  if (reinterpret_cast<uintptr_t>(view->data) % alignof(uint32_t) != 0 ||
      !view_clear_of_records(view, view->len * 4, closure, target))
    return 1;
  const MaskView* clip = target.clip_mask;
  if (clip != nullptr && (closure->rect.x + closure->rect.width > clip->width ||
                          closure->rect.y + closure->rect.height > clip->height))
    return 1;
  auto* pixels = static_cast<uint32_t*>(view->data);
  const uint32_t color = closure->dab.color & 0xFFFFFFu;
  const bool erasing = closure->dab.erasing != 0;
  const bool alpha_lock = target.alpha_lock;
  // Plain painting with a round tip goes a row at a time through over_row. Clip, alpha lock and
  // erasing need a decision per pixel and take the general loop below.
  if (closure->footprint.fast && clip == nullptr && !alpha_lock && !erasing) {
    const RowKernels& kernels = row_kernels();
    fast_round_rows(closure->footprint, closure->rect, closure->dab.opacity, false,
                    [&](uint32_t x0, uint32_t py, const int32_t* values, uint32_t count) {
                      // Coverage comes in canvas coordinates, so the view's origin is subtracted
                      // to find the row's first pixel.
                      kernels.over_row(pixels + uint64_t{py - view->y} * view->stride + (x0 - view->x), values, count, color);
                    });
    return 0;
  }
  visit_dab(closure->footprint, closure->rect, DabScale{closure->dab.opacity},
            [&](uint32_t px, uint32_t py, int32_t value) {
              uint32_t amount = static_cast<uint32_t>(std::min(value, 255));
              // The clip scales the dab's strength: amount 200 under a clip of 128 becomes 25600 /
              // 255, rounded to 100. Amounts that reach 0 leave the pixel untouched.
              if (clip != nullptr) amount = div255(amount * clip_value(clip, px, py));
              if (amount == 0) return;
              uint32_t& pixel = pixels[uint64_t{py - view->y} * view->stride + (px - view->x)];
              if (alpha_lock) {
                // Alpha lock keeps transparent pixels as they are and turns erasing into a no-op,
                // since erasing would change alpha alone.
                if (!erasing && alpha_of(pixel) > 0) pixel = mix_channels(color, pixel, amount);
              } else if (erasing) {
                // Erasing lowers alpha and keeps the colour bits: amount 64 on alpha 200 gives 191
                // * 200 / 255, rounded to 150.
                pixel = (pixel & 0xFFFFFFu) | (div255((255 - amount) * alpha_of(pixel)) << 24);
              } else {
                pixel = over(color, amount, pixel);
              }
            });
  return 0;
}

// No clip counts as a match. A clip must have exactly the canvas size, which lets clip_value use
// canvas coordinates directly.
bool clip_matches_canvas(const DabTarget& target) {
  const MaskView* clip = target.clip_mask;
  if (clip == nullptr) return true;
  if (clip->data == nullptr || clip->width != target.canvas_width ||
      clip->height != target.canvas_height)
    return false;
  if (clip->stride < clip->width || clip->stride > TAVELU_MAX_SIDE) return false;
  const uint64_t span = view_span(clip->width, clip->height, clip->stride);
  return clip->len >= span && clip->len <= TAVELU_MAX_PIXELS;
}

// Blends a dab into a leased A8 plane. Painting and erasing share one path, because render_dab has
// already put the value to approach into closure->value.
uint32_t a8_dab_kernel(void* data, const RasterView* view) {
  auto* closure = static_cast<DabClosure*>(data);
  if (closure == nullptr || !view_matches(view, closure->rect)) return 1;
  const DabTarget& target = *closure->target;
  if (target.canvas_width < 1 || target.canvas_width > TAVELU_MAX_SIDE ||
      target.canvas_height < 1 || target.canvas_height > TAVELU_MAX_SIDE)
    return 1;
  // The sums are widened to 64 bits so that a large offset cannot wrap and pass as inside the
  // canvas.
  if (uint64_t{view->x} + view->width > target.canvas_width ||
      uint64_t{view->y} + view->height > target.canvas_height)
    return 1;
  const DabFootprint& fp = closure->footprint;
  if (!std::isfinite(fp.center_x) || !std::isfinite(fp.center_y)) return 1;
  const DabParams& dab = closure->dab;
  if (!std::isfinite(dab.radius) || !(dab.radius > 0.0f)) return 1;
  // The range is stated positively and then negated, so NaN fails it along with values outside
  // 0..1.
  if (!(dab.opacity >= 0.0f && dab.opacity <= 1.0f)) return 1;
  if (!(dab.hardness >= 0.0f && dab.hardness <= 1.0f)) return 1;
  if (!clip_matches_canvas(target)) return 1;
  if (!view_clear_of_records(view, view->len, closure, target)) return 1;
  const MaskView* clip = target.clip_mask;
  auto* samples = static_cast<uint8_t*>(view->data);
  const uint32_t v = closure->value;
  visit_dab(fp, closure->rect, DabScale{dab.opacity}, [&](uint32_t px, uint32_t py, int32_t value) {
    uint32_t amount = static_cast<uint32_t>(std::min(value, 255));
    if (clip != nullptr) amount = div255(amount * clip_value(clip, px, py));
    if (amount == 0) return;
    uint8_t& sample = samples[uint64_t{py - view->y} * view->stride + (px - view->x)];
    // A weighted mean of the old sample and v. With amount 128, a sample of 0 and v = 255 the
    // result is 32640 / 255 = 128.
    sample = static_cast<uint8_t>(div255((255 - amount) * sample + amount * v));
  });
  return 0;
}

// Checks shared by both stroke kernels; gives the tile buffer.
uint16_t* check_stroke_views(const DabClosure* closure, const RasterView* origin,
                             const RasterView* view, uint32_t element_bytes) {
  if (closure == nullptr || origin == nullptr || view == nullptr) return nullptr;
  if (origin->data == nullptr || view->data == nullptr) return nullptr;
  if (reinterpret_cast<uintptr_t>(origin->data) % element_bytes != 0 ||
      reinterpret_cast<uintptr_t>(view->data) % element_bytes != 0)
    return nullptr;
  if (origin->width != view->width || origin->height != view->height || origin->x != view->x ||
      origin->y != view->y)
    return nullptr;
  const uint32_t w = view->width;
  const uint32_t h = view->height;
  // Width and height are known to be at least 1 after this, so the x + w - 1 and y + h - 1 below
  // name real pixels.
  if (w < 1 || h < 1 || w > kTileSide || h > kTileSide) return nullptr;
  // The view has to stay within one tile, because the kernels address a single tile buffer by
  // coordinates modulo kTileSide. A rectangle that crosses tiles therefore needs a separate call
  // for each piece.
  if (view->x / kTileSide != (view->x + w - 1) / kTileSide ||
      view->y / kTileSide != (view->y + h - 1) / kTileSide)
    return nullptr;
  const EditRegion& rect = closure->rect;
  // A piece must lie inside the dab's rectangle, since that is the area whose tiles render_dab has
  // reserved.
  if (view->x < rect.x || view->y < rect.y || uint64_t{view->x} + w > uint64_t{rect.x} + rect.width ||
      uint64_t{view->y} + h > uint64_t{rect.y} + rect.height)
    return nullptr;
  const DabTarget& target = *closure->target;
  StrokeTileMap* tiles = target.tiles;
  if (tiles == nullptr || uint64_t{view->x} + w > tiles->width || uint64_t{view->y} + h > tiles->height)
    return nullptr;
  // The origin holds at most one tile, so its stride and length have tile limits. The view may be
  // a window into a whole canvas and gets the canvas limits.
  if (origin->stride < w || origin->stride > kTileSide) return nullptr;
  if (origin->len < view_span(w, h, origin->stride) || origin->len > kTileSamples) return nullptr;
  if (view->stride < w || view->stride > TAVELU_MAX_SIDE) return nullptr;
  if (view->len < view_span(w, h, view->stride) || view->len > TAVELU_MAX_PIXELS) return nullptr;
  const DabFootprint& fp = closure->footprint;
  const DabParams& dab = closure->dab;
  if (!std::isfinite(fp.center_x) || !std::isfinite(fp.center_y) || !std::isfinite(target.flow) ||
      !std::isfinite(dab.radius) || !std::isfinite(dab.opacity) || !std::isfinite(dab.hardness))
    return nullptr;
  // The lookup waits until the position is known to be inside the map. A null tile makes the
  // kernel refuse the view.
  uint16_t* tile = tiles->tile_for(view->x, view->y);
  if (tile == nullptr) return nullptr;
  const uint64_t origin_bytes = origin->len * element_bytes;
  const uint64_t view_bytes = view->len * element_bytes;
  if (range_wraps(origin->data, origin_bytes) || range_wraps(view->data, view_bytes)) return nullptr;
  // Origin, view and tile must be disjoint: the view and tile are written while the origin is
  // still being read as the state before the stroke.
  if (ranges_overlap(origin->data, origin_bytes, view->data, view_bytes) ||
      ranges_overlap(origin->data, origin_bytes, tile, sizeof(TileBuffer)) ||
      ranges_overlap(view->data, view_bytes, tile, sizeof(TileBuffer)))
    return nullptr;
  if (const MaskView* clip = target.clip_mask) {
    if (!clip_matches_canvas(target)) return nullptr;
    // The clip is read for each covered pixel, so it must not share memory with either plane or
    // with the tile.
    if (ranges_overlap(clip->data, clip->len, origin->data, origin_bytes) ||
        ranges_overlap(clip->data, clip->len, view->data, view_bytes) ||
        ranges_overlap(clip->data, clip->len, tile, sizeof(TileBuffer)))
      return nullptr;
  }
  return tile;
}

// Adds a dab's coverage to the stroke coverage of one pixel; the 8-bit
// coverage after it, or -1 when the pixel stays as it is.
inline int32_t accumulate(uint16_t& coverage, int32_t value, uint32_t limit, uint32_t clip) {
  const uint32_t c = coverage;
  // A dab with a lower limit than the coverage already reached has no room, so coverage does not
  // fall during a stroke.
  const uint32_t room = limit > c ? limit - c : 0;
  // A dab takes its share of the remaining room, so coverage nears the limit without passing it.
  // With limit 65535, a value of 32768 gives 32768 first and 16384 more the second time, 49152 in
  // total. The largest sum, 65535 * 65535 + 32767, still fits in 32 bits.
  const uint32_t increase = (static_cast<uint32_t>(std::min(value, 65535)) * room + 0x7FFF) / 0xFFFF;
  // -1 is kept apart from 0, because a coverage of 0 after clipping still makes the RGBA kernel
  // write the pixel.
  if (increase == 0) return -1;
  coverage = static_cast<uint16_t>(c + increase);
  // The clip affects only the returned value; the tile keeps the unclipped coverage. A coverage of
  // 49152 with clip 255 returns 191.
  return static_cast<int32_t>((clip * coverage + 0x7FFF) / 0xFFFF);
}

// Turns the opacity into the ceiling for accumulated coverage, 0.5 becoming 32768. NaN and
// non-positive values give 0, which leaves no room for any increase.
uint32_t stroke_limit(float opacity) {
  const float scaled = opacity * 65535.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 65535.0f) return 65535;
  return static_cast<uint32_t>(round_nonnegative(scaled));
}

// Adds the dab to the tile's coverage, then recomputes each changed pixel from the origin view.
// The origin has to show the canvas as it was before the stroke, or overlapping dabs would blend
// over their own paint and exceed the stroke's opacity.
uint32_t rgba_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) {
  auto* closure = static_cast<DabClosure*>(data);
  uint16_t* tile = check_stroke_views(closure, origin, view, 4);
  if (tile == nullptr) return 1;
  const DabTarget& target = *closure->target;
  const MaskView* clip = target.clip_mask;
  const auto* source = static_cast<const uint32_t*>(origin->data);
  auto* pixels = static_cast<uint32_t*>(view->data);
  const uint32_t color = closure->dab.color & 0xFFFFFFu;
  const bool erasing = closure->dab.erasing != 0;
  const bool alpha_lock = target.alpha_lock;
  // Erasing under alpha lock changes nothing, so it counts as success once the views have been
  // checked.
  if (alpha_lock && erasing) return 0;
  const uint32_t limit = stroke_limit(closure->dab.opacity);
  const EditRegion area{view->x, view->y, view->width, view->height};
  visit_dab(closure->footprint, area, StrokeScale{target.flow}, [&](uint32_t px, uint32_t py, int32_t value) {
    const uint32_t column = px - view->x;
    const uint32_t row = py - view->y;
    const uint32_t before = source[uint64_t{row} * origin->stride + column];
    // Left before accumulate, so locked transparent pixels gather no coverage in the tile.
    if (alpha_lock && alpha_of(before) == 0) return;
    const uint32_t q = clip != nullptr ? clip_value(clip, px, py) : 255;
    // The tile is indexed by canvas position modulo the tile side, so dabs with different
    // rectangles reach the same entry for the same pixel.
    const int32_t amount = accumulate(tile[(py % kTileSide) * kTileSide + px % kTileSide], value, limit, q);
    if (amount < 0) return;
    const auto coverage = static_cast<uint32_t>(amount);
    uint32_t& pixel = pixels[uint64_t{row} * view->stride + column];
    if (alpha_lock) {
      pixel = mix_channels(color, before, coverage);
    } else if (erasing) {
      pixel = (before & 0xFFFFFFu) | (div255((255 - coverage) * alpha_of(before)) << 24);
    } else if (coverage == 0) {
      // Coverage can round to 0 or be clipped to 0 although the tile value rose. The pixel is then
      // set to its original state.
      pixel = before;
    } else if (coverage == 255) {
      pixel = color | 0xFF000000u;
    } else {
      pixel = over(color, coverage, before);
    }
  });
  return 0;
}

// The A8 counterpart of rgba_stroke_kernel, with the same accumulation and the same blend from the
// origin. Erasing needs no branch because closure->value is then 255.
uint32_t a8_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) {
  auto* closure = static_cast<DabClosure*>(data);
  uint16_t* tile = check_stroke_views(closure, origin, view, 1);
  if (tile == nullptr) return 1;
  const DabTarget& target = *closure->target;
  const MaskView* clip = target.clip_mask;
  const auto* source = static_cast<const uint8_t*>(origin->data);
  auto* samples = static_cast<uint8_t*>(view->data);
  const uint32_t v = closure->value;
  const uint32_t limit = stroke_limit(closure->dab.opacity);
  const EditRegion area{view->x, view->y, view->width, view->height};
  visit_dab(closure->footprint, area, StrokeScale{target.flow}, [&](uint32_t px, uint32_t py, int32_t value) {
    const uint32_t q = clip != nullptr ? clip_value(clip, px, py) : 255;
    const int32_t amount = accumulate(tile[(py % kTileSide) * kTileSide + px % kTileSide], value, limit, q);
    if (amount < 0) return;
    const auto coverage = static_cast<uint32_t>(amount);
    const uint32_t column = px - view->x;
    const uint32_t row = py - view->y;
    const uint32_t before = source[uint64_t{row} * origin->stride + column];
    samples[uint64_t{row} * view->stride + column] =
        static_cast<uint8_t>(div255((255 - coverage) * before + coverage * v));
  });
  return 0;
}

}  // namespace

// The table size is tested before the origin members are read, since a host with a shorter table
// does not have them. The tile sides must agree too, or the host's pieces would not line up with
// the tile buffers.
bool host_offers_origin(const ToolHostTable* host, bool mask) {
  if (host->header.size < TAVELU_TOOL_HOST_SIZE_ORIGIN || host->origin_tile_side != kTileSide)
    return false;
  if (mask) return (host->origin_flags & TAVELU_ORIGIN_A8) && host->lease_target_mask_with_origin;
  return (host->origin_flags & TAVELU_ORIGIN_RGBA) && host->lease_target_pixels_with_origin;
}

uint32_t blend_over(uint32_t color, uint32_t alpha, uint32_t destination) { return over(color, alpha, destination); }

// Sizes the map for a canvas and marks its tiles as unused. Buffers from earlier strokes are kept
// for reserve to reuse. A refused size returns false before any member changes.
bool StrokeTileMap::prepare(uint32_t canvas_width, uint32_t canvas_height) {
  if (canvas_width < 1 || canvas_width > TAVELU_MAX_SIDE || canvas_height < 1 ||
      canvas_height > TAVELU_MAX_SIDE)
    return false;
  // Rounds up, so a canvas one pixel wider than a tile gets two columns.
  const uint32_t tile_columns = (canvas_width + kTileSide - 1) / kTileSide;
  const uint32_t tile_rows = (canvas_height + kTileSide - 1) / kTileSide;
  if (uint64_t{tile_columns} * tile_rows > kMaxStrokeTiles) return false;
  width = canvas_width;
  height = canvas_height;
  columns = tile_columns;
  index.assign(size_t{tile_columns} * tile_rows, kNoTile);
  in_use = 0;
  return true;
}

// Gives each tile touched by the region a zeroed buffer. The region must be non-empty and inside
// the prepared canvas: the last-pixel sums would wrap for a zero size, and the index is not bounds
// checked. render_dab tests both first.
bool StrokeTileMap::reserve(const EditRegion& region) {
  const uint32_t tx0 = region.x / kTileSide;
  const uint32_t ty0 = region.y / kTileSide;
  const uint32_t tx1 = (region.x + region.width - 1) / kTileSide;
  const uint32_t ty1 = (region.y + region.height - 1) / kTileSide;
  for (uint32_t ty = ty0; ty <= ty1; ++ty) {
    for (uint32_t tx = tx0; tx <= tx1; ++tx) {
      uint16_t& slot = index[size_t{ty} * columns + tx];
      // A tile already in use keeps its coverage, which is how a stroke builds up over several
      // dabs.
      if (slot != kNoTile) continue;
      if (in_use >= kMaxStrokeTiles) return false;
      if (in_use < buffers.size()) {
        // A reused buffer still holds the coverage of an earlier stroke and must be cleared before
        // it is handed out.
        buffers[in_use]->fill(0);
      } else {
        buffers.push_back(std::make_unique<TileBuffer>());
        buffers.back()->fill(0);
      }
      slot = static_cast<uint16_t>(in_use++);
    }
  }
  return true;
}

// Frees buffers above kPooledTiles and keeps the others for later strokes. The index still holds
// its old slot numbers, so prepare must run before the map is used again.
void StrokeTileMap::release_to_pool() {
  if (buffers.size() > kPooledTiles) buffers.resize(kPooledTiles);
  in_use = 0;
}

// Fills in the shape, scale and extents of a footprint. Centre and hardness are not set here, so
// the caller has to add them before coverage is computed.
void make_footprint(DabFootprint& fp, float radius, const TipGeometry& geometry,
                    float unmirrored_sine, uint32_t mirror, const TipMipChain* tip,
                    const TextureTile* texture) {
  // Radii below half a pixel are raised to 0.5. The roundness must be above 0, because the short
  // radius is used as a divisor.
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
    // Picks the mip level from the tip's short diameter. A diameter of 24 selects level 32 with a
    // fraction of (1 - 24/32) * 2 = 0.5, halfway to level 16. Diameters above 32 keep level 64
    // with no blending.
    if (tip != nullptr && 2.0f * G < 64.0f) {
      const float h = std::max(2.0f * G, 1.0f);
      if (h <= 32.0f) {
        uint32_t level = 1;
        while (static_cast<float>(level) < h) level *= 2;
        fp.level = level;
        fp.level_fraction = (1.0f - h / static_cast<float>(level)) * 2.0f;
      }
    }
    fp.mirror = mirror;
    // A mirror about one axis reverses the sense of rotation, so the sine is negated. Mirroring
    // about both amounts to a half turn and keeps the given sine.
    if (mirror == 1 || mirror == 2) fp.sine = -unmirrored_sine;
  }
  const float c = std::fabs(fp.cosine);
  const float s = std::fabs(fp.sine);
  // Half sizes of the box around the rotated tip. A rectangle with R = 10, G = 4, cosine 0.6 and
  // sine 0.8 reaches 6 + 3.2 = 9.2 across and 2.4 + 8 = 10.4 down. An ellipse takes the root of
  // the squared terms instead.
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
  // Only an untextured full circle without a tip image depends on distance alone, which the row
  // kernels require.
  fp.fast = fp.shape == 0 && fp.roundness == 1.0f && tip == nullptr && texture == nullptr;
}

// Coverage of one pixel, with dx and dy measured from the dab's centre to the pixel's. The offset
// is turned into the tip's axes; e then tells how far out the pixel is relative to the outline, at
// 1, and s estimates the distance to the outline in pixels, negative inside.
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
    // Outside the rectangle the first term is the distance to the nearest edge or corner; inside
    // it is 0 and the second gives the negative distance to the nearest edge.
    s = length2(std::max(a, 0.0f), std::max(b, 0.0f)) + std::min(std::max(a, b), 0.0f);
  } else {
    e = length2(nu, nt);
    const float g = length2(nu * fp.inverse_long, nt * fp.inverse_short);
    // The distance is estimated from the gradient of e. For a circle it reduces exactly to
    // distance - R: at 12 pixels with R = 10, e = 1.2, g = 0.12 and s = 2. At the centre the
    // gradient is 0, so -G is used instead of dividing.
    s = g > 0.0f ? (e - 1.0f) * e / g : -G;
  }
  // The edge falls from 1 to 0 as s goes from -0.5 to 0.5, a ramp one pixel wide.
  const float edge = clamp01(0.5f - s);
  // Hardness close to 1 skips the soft falloff, whose divisor 1 - hardness would approach 0.
  float coverage = fp.hardness >= 0.999f ? edge : edge * clamp01((1.0f - e) / (1.0f - fp.hardness));
  if (fp.texture != nullptr && coverage != 0.0f) {
    const uint8_t texel = fp.texture->texel(px, py);
    coverage = texel == 0 ? 0.0f : coverage * (static_cast<float>(texel) / 255.0f);
  }
  if (fp.tip != nullptr) {
    // Bit 1 of mirror flips the tip image along the long axis and bit 2 along the short one.
    const float sx = (fp.mirror & 1u) ? -nu : nu;
    const float sy = (fp.mirror & 2u) ? -nt : nt;
    float value = sample_tip_level(*fp.tip, fp.level, sx, sy);
    // The next smaller level is mixed in by the fraction. Level 1 has no smaller one to halve to.
    if (fp.level_fraction > 0.0f && fp.level > 1) {
      const float smaller = sample_tip_level(*fp.tip, fp.level / 2, sx, sy);
      value = value + (smaller - value) * fp.level_fraction;
    }
    coverage *= value / 255.0f;
  }
  return coverage;
}

// Finds the columns of one row that the tip can touch by intersecting the row with a slightly
// enlarged outline. The result may include uncovered pixels, which general_coverage then rejects,
// but the margins are there so that it does not cut off covered ones.
void general_row_span(const DabFootprint& fp, float dy, int64_t& first, int64_t& end) {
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
      // With slope 0 the condition does not depend on dx: it holds for the whole row or for none
      // of it. Setting low above high marks the latter.
      if (slope == 0.0) {
        if (std::fabs(offset) > half) low = 1.0, high = 0.0;
        return;
      }
      double l = (-half - offset) / slope;
      double h = (half - offset) / slope;
      // A negative slope swaps the two bounds, so they are put in order before the interval is
      // narrowed.
      if (l > h) std::swap(l, h);
      low = std::max(low, l);
      high = std::min(high, h);
    };
    slab(c, y * s, a);
    slab(-s, y * c, b);
  } else {
    // The margin on the long axis grows as the ellipse flattens: 0.75 for a roundness of 1 and
    // 4.25 for 0.125.
    const double a = fp.long_radius + 0.25 + 0.5 / fp.roundness;
    const double b = fp.short_radius + 0.75;
    const double ia = 1.0 / (a * a);
    const double ib = 1.0 / (b * b);
    // (dx c + y s)^2 ia + (y c - dx s)^2 ib <= 1, a quadratic in dx.
    const double qa = c * c * ia + s * s * ib;
    const double qb = 2.0 * y * c * s * (ia - ib);
    const double qc = y * y * (s * s * ia + c * c * ib) - 1.0;
    const double disc = qb * qb - 4.0 * qa * qc;
    // A negative discriminant means the row misses the ellipse, and an empty span is returned.
    if (disc < 0.0 || qa <= 0.0) {
      first = 0;
      end = 0;
      return;
    }
    const double root = std::sqrt(disc);
    low = (-qb - root) / (2.0 * qa);
    high = (-qb + root) / (2.0 * qa);
  }
  // Catches slabs that do not meet, and NaN bounds as well because of the negated comparison.
  if (!(low <= high)) {
    first = 0;
    end = 0;
    return;
  }
  // dx is measured to the pixel centre, so a column is dx + center_x - 0.5. With centre 10 and
  // bounds -3 and 3 this gives floor(6.5) - 1 = 5 and an exclusive end of ceil(12.5) + 2 = 15.
  first = static_cast<int64_t>(std::floor(low + fp.center_x - 0.5)) - 1;
  end = static_cast<int64_t>(std::ceil(high + fp.center_x - 0.5)) + 2;
}

// Draws one dab at canvas position x, y, or does nothing when it has no effect. The target's
// failed flag is the sole report of an error, so callers test it after a run of dabs.
void render_dab(DabTarget& target, double x, double y, const DabParams& dab,
                const TipGeometry& geometry, float unmirrored_sine, uint32_t mirror) {
  // Zero, negative and NaN opacity or radius count as nothing to draw, not as a failure. An
  // infinite radius passes here and fails the next test.
  if (target.failed || !(dab.opacity > 0.0f) || !(dab.radius > 0.0f)) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(dab.radius)) {
    target.failed = true;
    return;
  }
  DabClosure closure;
  DabFootprint& fp = closure.footprint;
  make_footprint(fp, dab.radius, geometry, unmirrored_sine, mirror, target.tip, target.texture);
  fp.center_x = x;
  fp.center_y = y;
  fp.hardness = dab.hardness;
  closure.dab = dab;
  closure.target = &target;

  const double width = target.canvas_width;
  const double height = target.canvas_height;
  double x0, x1, y0, y1;
  const double R = fp.long_radius;
  if (fp.shape == 0 && fp.roundness == 1.0f) {
    // Clamped before it is truncated, so the value is non-negative and truncation equals floor.
    // For x = 10.2 and a radius of 3 the columns run from 6 up to, but not including, 15.
    x0 = std::trunc(std::clamp(x - R - 1.0, 0.0, width));
    x1 = std::clamp(std::ceil(x + R + 1.0), 0.0, width);
    y0 = std::trunc(std::clamp(y - R - 1.0, 0.0, height));
    y1 = std::clamp(std::ceil(y + R + 1.0), 0.0, height);
  } else {
    // Flat ellipses get a wider margin, 4.5 pixels for a roundness of 0.125, in line with the
    // wider span in general_row_span.
    const double margin = fp.shape == 1 ? 1.0 : 0.5 / static_cast<double>(fp.roundness) + 0.5;
    x0 = std::clamp(std::floor(x - fp.extent_x - margin), 0.0, width);
    x1 = std::clamp(std::ceil(x + fp.extent_x + margin), 0.0, width);
    y0 = std::clamp(std::floor(y - fp.extent_y - margin), 0.0, height);
    y1 = std::clamp(std::ceil(y + fp.extent_y + margin), 0.0, height);
  }
  // Keeps the differences from going below zero before they are converted to unsigned sizes.
  x1 = std::max(x1, x0);
  y1 = std::max(y1, y0);
  closure.rect = EditRegion{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0),
                            static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)};
  // A dab entirely off the canvas is skipped without a lease and without marking a failure.
  if (closure.rect.width == 0 || closure.rect.height == 0) return;

  const ToolHostTable* host = target.host;
  uint32_t status = 1;
  if (!target.stroke_opacity) {
    // Flow becomes part of the dab's opacity, 0.8 * 0.5 = 0.4 for instance, so the direct kernels
    // need no flow of their own. The product can underflow to 0, hence the second test.
    if (target.flow != 1.0f) closure.dab.opacity *= target.flow;
    if (!(closure.dab.opacity > 0.0f)) return;
    if (target.mask_painting) {
      // The table size is tested first because the mask lease entry exists only in tables that are
      // long enough.
      if (host->header.size < TAVELU_TOOL_HOST_SIZE_A8 || host->lease_target_mask == nullptr) {
        target.failed = true;
        return;
      }
      closure.value = dab.erasing ? 255 : target.grey;
      status = host->lease_target_mask(host->user_data, &closure.rect, a8_dab_kernel, &closure);
    } else {
      if (host->lease_target_pixels == nullptr) {
        target.failed = true;
        return;
      }
      status = host->lease_target_pixels(host->user_data, &closure.rect, rgba_dab_kernel, &closure);
    }
  } else {
    if (!std::isfinite(target.flow) || target.flow < 0.0f || target.flow > 1.0f) {
      target.failed = true;
      return;
    }
    // No flow adds no coverage, so the dab is finished without reserving tiles.
    if (target.flow == 0.0f) return;
    if (!host_offers_origin(host, target.mask_painting) || target.tiles == nullptr) {
      target.failed = true;
      return;
    }
    StrokeTileMap& tiles = *target.tiles;
    // The bounds come before reserve, which indexes the map unchecked. Tiles have to be in place
    // before the lease, since the kernels look them up but do not create them.
    if (uint64_t{closure.rect.x} + closure.rect.width > tiles.width ||
        uint64_t{closure.rect.y} + closure.rect.height > tiles.height || !tiles.reserve(closure.rect)) {
      target.failed = true;
      return;
    }
    closure.value = dab.erasing ? 255 : (target.mask_painting ? target.grey : 0);
    if (target.mask_painting) {
      status = host->lease_target_mask_with_origin(host->user_data, &closure.rect, a8_stroke_kernel, &closure);
    } else {
      status = host->lease_target_pixels_with_origin(host->user_data, &closure.rect, rgba_stroke_kernel,
                                                     &closure);
    }
  }
  // Covers both a lease the host refused and a kernel that turned down its view, as far as the
  // host passes the kernel's status on.
  if (status != 0) target.failed = true;
}

}  // namespace tavelu::painting
