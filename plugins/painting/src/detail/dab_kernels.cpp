/*
 * Paints the pixels of a leased rectangle with one dab, after checking that the views fit the
 * closure. A shared walk finds the covered pixels, by a fast row path for footprints marked fast
 * and a per-pixel path for the rest, and hands each kernel an integer coverage. The dab kernels
 * blend over what the view already holds, so overlapping dabs build up. The stroke kernels instead
 * raise a 16-bit coverage kept in the stroke's tiles and blend afresh from the origin view, so
 * overlaps never go past the stroke's opacity. A kernel returns 0 when done and 1 when it refuses
 * the views or a row span cannot be computed.
 */
#include "detail/dab_kernels.h"

#include <algorithm>
#include <cmath>

#include "detail/pixel.h"
#include "detail/row_kernels.h"
#include "tavelu/support/checks.h"

namespace tavelu::painting::detail {

namespace {

// A view handed back by the host for a leased rectangle.
bool view_matches(const RasterView* view, const EditRegion& region) {
  // Null is tested first because the rest of the chain dereferences the view. Position and size
  // must equal the lease exactly: the dab kernels walk the whole rectangle and index the view
  // relative to its corner.
  return view != nullptr && support::view_valid(*view) && view->width == region.width &&
         view->height == region.height && view->x == region.x && view->y == region.y;
}

struct DabScale {
  static constexpr bool kStroke = false;
  float opacity;
  float factor() const { return opacity; }
  int32_t fast(float edge, float soft) const {
    return round_nonnegative(opacity * 255.0f * edge * soft);
  }
  int32_t general(float coverage) const { return round_nonnegative(coverage * opacity * 255.0f); }
};

// Scales coverage to 0..65535, so that weak dabs still add up over a stroke. Full coverage at flow
// 0.001 is about 66 here, while on a 0..255 scale it would round to 0.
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
// False, before any visit of the row, when a span bound is out of range.
template <class RowVisit>
bool fast_round_rows(const DabFootprint& fp, const EditRegion& area, float factor, bool stroke,
                     RowVisit&& row_visit) {
  if (area.width > TAVELU_MAX_SIDE) return false;  // leases are never wider
  const uint32_t x_end = area.x + area.width;
  const uint32_t y_end = area.y + area.height;
  // The row kernel gets squared bounds, so distances can be compared without a square root per
  // pixel. For radius 3, outer is 12.25 and inner is 6.25, half a pixel either side of the circle.
  FastRow r{};
  r.center_x = fp.center_x;
  r.radius = fp.long_radius;
  r.outer = (r.radius + 0.5f) * (r.radius + 0.5f);
  r.inner = (r.radius - 0.5f) * (r.radius - 0.5f);
  // Below a radius of 0.5 the difference squared for inner is negative but its square is positive
  // (radius 0.2 gives 0.09), so inner alone cannot show that there is no solid core.
  r.solid_core = r.radius >= 0.5f;
  r.hard = fp.hardness >= 0.999f;
  // The width of the falloff in pixels: hardness 0.75 at radius 8 gives 2.
  r.soft_span = (1.0f - fp.hardness) * r.radius;
  // Edge and softness stay within 0..1, so a bounded factor keeps every
  // scaled value finite; the rounding saturates it (real opacities and flows
  // are at most 1, and the kernels clamp coverage to 255 or 65535 anyway).
  r.factor = factor > 0.0f ? std::min(factor, 1.0e6f) : 0.0f;
  r.stroke = stroke;
  const RowKernels& kernels = row_kernels();
  // Holds the widest span that the width test above admits, with kRowBlock entries to spare. Each
  // row overwrites it, so a visitor must use the values before it returns.
  int32_t values[TAVELU_MAX_SIDE + kRowBlock];
  for (uint32_t py = area.y; py < y_end; ++py) {
    // Measured from the pixel centre and subtracted in double, so that a large canvas coordinate
    // loses no precision before the narrowing to float.
    const float dy = static_cast<float>(static_cast<double>(py) + 0.5 - fp.center_y);
    r.dy2 = dy * dy;
    // Besides skipping rows outside the circle, this keeps the argument of the square root below
    // from going negative.
    if (r.dy2 > r.outer) continue;
    // Truncation with a pixel to spare on each side keeps the span
    // conservative without a libm floor per row.
    const double reach = std::sqrt(static_cast<double>(r.outer - r.dy2)) + 1.0;
    int64_t first = 0;
    int64_t last = 0;
    if (!truncate_to_int64(fp.center_x - reach, first) || !truncate_to_int64(fp.center_x + reach, last)) return false;
    // Truncation rounds negative values up towards zero, hence the extra pixel on the left; last
    // is exclusive, hence the one on the right. With centre 10.5, radius 3 and dy = 0, reach is
    // 4.5 and the span becomes 5 up to but not including 16.
    first -= 1;
    last += 1;
    // The bounds are limited to the area while still signed 64-bit, since a negative first would
    // wrap if cast directly. A span wholly to one side comes out empty and is skipped.
    const uint32_t x0 = first <= area.x ? area.x : static_cast<uint32_t>(std::min<int64_t>(first, x_end));
    const uint32_t x1 = last >= x_end ? x_end : static_cast<uint32_t>(std::max<int64_t>(last, x0));
    if (x1 <= x0) continue;
    kernels.fast_round_row(r, static_cast<int32_t>(x0), x1 - x0, values);
    row_visit(x0, py, values, x1 - x0);
  }
  return true;
}

// Calls visit(px, py, value) for every pixel of `area` whose scaled coverage
// is above 0, row by row. False when a span bound is out of range.
template <class Scale, class Visit>
bool visit_dab(const DabFootprint& fp, const EditRegion& area, const Scale& scale, Visit&& visit) {
  const uint32_t x_end = area.x + area.width;
  const uint32_t y_end = area.y + area.height;
  if (fp.fast) {
    return fast_round_rows(fp, area, scale.factor(), Scale::kStroke,
                           [&](uint32_t x0, uint32_t py, const int32_t* values, uint32_t count) {
                             // The span is wider than the circle, so zeros at its ends are
                             // expected and dropped here.
                             for (uint32_t i = 0; i < count; ++i)
                               if (values[i] > 0) visit(x0 + i, py, values[i]);
                           });
  }
  for (uint32_t py = area.y; py < y_end; ++py) {
    const float dy = static_cast<float>(static_cast<double>(py) + 0.5 - fp.center_y);
    int64_t first = 0;
    int64_t end = 0;
    // A false stops the walk at this row; the rows above it have already been visited and painted.
    if (!general_row_span(fp, dy, first, end)) return false;
    first = std::max<int64_t>(first, area.x);
    end = std::min<int64_t>(end, x_end);
    for (int64_t column = first; column < end; ++column) {
      const auto px = static_cast<uint32_t>(column);
      const float dx = static_cast<float>(static_cast<double>(px) + 0.5 - fp.center_x);
      const float coverage = general_coverage(fp, dx, dy, px, py);
      if (!(coverage > 0.0f)) continue;
      const int32_t value = scale.general(coverage);
      // Coverage above 0 can still round to 0, such as 0.001 on the 0..255 scale, and visitors
      // rely on getting positive values only.
      if (value > 0) visit(px, py, value);
    }
  }
  return true;
}

// The leased elements must not cover the records the kernel reads while it
// writes them.
bool view_clear_of_records(const RasterView* view, uint64_t element_bytes, const DabClosure* closure,
                           const DabTarget& target) {
  // A range that cannot be formed counts as not clear, so the kernel refuses the view.
  const auto elements = support::element_range(view->data, view->len, element_bytes);
  return elements && !support::overlaps(*elements, support::record_range(closure)) &&
         !support::overlaps(*elements, support::record_range(view)) &&
         !support::overlaps(*elements, support::record_range(&target));
}

// Indexed by canvas coordinates, not relative to the view, and without a bounds test: each kernel
// has to check the clip's size before its walk starts.
inline uint8_t clip_value(const MaskView* clip, uint32_t px, uint32_t py) {
  return clip->data[uint64_t{py} * clip->stride + px];
}

// No clip counts as a match. Otherwise the clip must have exactly the canvas size, which keeps
// canvas coordinates valid as indices into it.
bool clip_matches_canvas(const DabTarget& target) {
  const MaskView* clip = target.clip_mask;
  if (clip == nullptr) return true;
  return support::view_valid(*clip) && clip->width == target.canvas_width && clip->height == target.canvas_height;
}

// Checks shared by both stroke kernels; gives the tile buffer.
uint16_t* check_stroke_views(const DabClosure* closure, const RasterView* origin,
                             const RasterView* view, uint32_t element_bytes) {
  // These null tests must stay ahead of the other checks, which dereference all three pointers.
  if (closure == nullptr || origin == nullptr || view == nullptr) return nullptr;
  if (origin->data == nullptr || view->data == nullptr) return nullptr;
  if (!support::aligned(origin->data, element_bytes) || !support::aligned(view->data, element_bytes)) return nullptr;
  if (origin->width != view->width || origin->height != view->height || origin->x != view->x ||
      origin->y != view->y)
    return nullptr;
  const uint32_t w = view->width;
  const uint32_t h = view->height;
  if (w < 1 || h < 1 || w > kTileSide || h > kTileSide) return nullptr;
  // The whole view must fall in one tile, because the kernel uses a single tile pointer for all
  // its pixels. Were the side 64, a view at x = 60 of width 8 would end at 67, in the next tile,
  // and be refused. The size test above keeps w - 1 and h - 1 from wrapping.
  if (view->x / kTileSide != (view->x + w - 1) / kTileSide ||
      view->y / kTileSide != (view->y + h - 1) / kTileSide)
    return nullptr;
  const EditRegion& rect = closure->rect;
  // Unlike in dab mode, the view may be just a part of the leased rectangle, so it is tested for
  // lying inside rather than for equality. The sums are 64-bit so they cannot wrap.
  if (view->x < rect.x || view->y < rect.y || uint64_t{view->x} + w > uint64_t{rect.x} + rect.width ||
      uint64_t{view->y} + h > uint64_t{rect.y} + rect.height)
    return nullptr;
  const DabTarget& target = *closure->target;
  StrokeTileMap* tiles = target.tiles;
  if (tiles == nullptr || uint64_t{view->x} + w > tiles->width || uint64_t{view->y} + h > tiles->height)
    return nullptr;
  if (origin->stride > kTileSide || origin->len > kTileSamples || !support::view_valid(*origin) ||
      !support::view_valid(*view))
    return nullptr;
  const DabFootprint& fp = closure->footprint;
  const DabParams& dab = closure->dab;
  if (!std::isfinite(fp.center_x) || !std::isfinite(fp.center_y) || !std::isfinite(target.flow) ||
      !std::isfinite(dab.radius) || !std::isfinite(dab.opacity) || !std::isfinite(dab.hardness))
    return nullptr;
  uint16_t* tile = tiles->tile_for(view->x, view->y);
  if (tile == nullptr) return nullptr;
  const auto origin_range = support::element_range(origin->data, origin->len, element_bytes);
  const auto view_range = support::element_range(view->data, view->len, element_bytes);
  const auto tile_range = support::byte_range(tile, sizeof(TileBuffer));
  // The kernel reads the origin and updates the tile while it writes the view; if any two shared
  // memory, painted pixels would feed back into later reads.
  if (!support::disjoint(origin_range, view_range) || !support::disjoint(origin_range, tile_range) ||
      !support::disjoint(view_range, tile_range))
    return nullptr;
  // The clip is read during the same walk, so it must be apart from all three buffers too.
  if (const MaskView* clip = target.clip_mask) {
    if (!clip_matches_canvas(target)) return nullptr;
    const auto clip_range = support::element_range(clip->data, clip->len, 1);
    if (!support::disjoint(clip_range, origin_range) || !support::disjoint(clip_range, view_range) ||
        !support::disjoint(clip_range, tile_range))
      return nullptr;
  }
  return tile;
}

// Adds a dab's coverage to the stroke coverage of one pixel; the 8-bit
// coverage after it, or -1 when the pixel stays as it is.
inline int32_t accumulate(uint16_t& coverage, int32_t value, uint32_t limit, uint32_t clip) {
  const uint32_t c = coverage;
  // The limit may lie below the coverage already reached, when a later dab has a lower opacity;
  // the room is then 0 and the coverage stays, never shrinking.
  const uint32_t room = limit > c ? limit - c : 0;
  // Each dab fills a share of the room left, rounded to nearest. With limit 65535, a value of
  // 32768 takes the coverage from 0 to 32768, and a second one adds 16384 to make 49152. The
  // largest product, 65535 x 65535 plus the rounding term, still fits in 32 bits.
  const uint32_t increase = (static_cast<uint32_t>(std::min(value, 65535)) * room + 0x7FFF) / 0xFFFF;
  // Close to the limit the step rounds to 0 and the coverage settles: value 6554 with room 4 adds
  // nothing.
  if (increase == 0) return -1;
  coverage = static_cast<uint16_t>(c + increase);
  // The clip scales only the result, never the stored coverage. Clip 255 at coverage 49152 gives
  // 191; clip 128 at 32768 gives 64.
  return static_cast<int32_t>((clip * coverage + 0x7FFF) / 0xFFFF);
}

// Converts opacity to the 16-bit ceiling of the stroke coverage: 0.2 gives 13107, NaN or anything
// not above 0 gives 0, and values of 1 or more saturate at 65535.
uint32_t stroke_limit(float opacity) {
  const float scaled = opacity * 65535.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 65535.0f) return 65535;
  return static_cast<uint32_t>(round_nonnegative(scaled));
}

}  // namespace

uint32_t rgba_dab_kernel(void* data, const RasterView* view) noexcept {
  auto* closure = static_cast<DabClosure*>(data);
  if (closure == nullptr || !view_matches(view, closure->rect)) return 1;
  const DabTarget& target = *closure->target;
  if (!support::aligned(view->data, alignof(uint32_t)) ||
      !view_clear_of_records(view, 4, closure, target))
    return 1;
  const MaskView* clip = target.clip_mask;
  // clip_value does no bounds test, so the clip has to reach the far edges of the rectangle.
  if (clip != nullptr && (closure->rect.x + closure->rect.width > clip->width ||
                          closure->rect.y + closure->rect.height > clip->height))
    return 1;
  auto* pixels = static_cast<uint32_t*>(view->data);
  const uint32_t color = closure->dab.color & 0xFFFFFFu;
  const bool erasing = closure->dab.erasing != 0;
  const bool alpha_lock = target.alpha_lock;
  // Without clip, alpha lock or erasing, each pixel needs the same plain blend, so whole rows go
  // to the row kernel instead of pixel by pixel.
  if (closure->footprint.fast && clip == nullptr && !alpha_lock && !erasing) {
    const RowKernels& kernels = row_kernels();
    const bool spanned = fast_round_rows(
        closure->footprint, closure->rect, closure->dab.opacity, false,
        [&](uint32_t x0, uint32_t py, const int32_t* values, uint32_t count) {
          // The walk reports canvas coordinates, so the view's corner is subtracted; the stride
          // counts pixels here, not bytes, and the product is taken in 64 bits.
          kernels.over_row(pixels + uint64_t{py - view->y} * view->stride + (x0 - view->x), values, count, color);
        });
    return spanned ? 0 : 1;
  }
  const bool spanned = visit_dab(closure->footprint, closure->rect, DabScale{closure->dab.opacity},
            [&](uint32_t px, uint32_t py, int32_t value) {
              uint32_t amount = static_cast<uint32_t>(std::min(value, 255));
              if (clip != nullptr) amount = div255(amount * clip_value(clip, px, py));
              if (amount == 0) return;
              uint32_t& pixel = pixels[uint64_t{py - view->y} * view->stride + (px - view->x)];
              if (alpha_lock) {
                // Under alpha lock fully transparent pixels stay untouched, and erasing changes
                // nothing at all.
                if (!erasing && alpha_of(pixel) > 0) pixel = mix_channels(color, pixel, amount);
              } else if (erasing) {
                // Erasing scales the alpha and keeps the colour bits: alpha 200 with amount 51
                // becomes 204 x 200 / 255 = 160.
                pixel = (pixel & 0xFFFFFFu) | (div255((255 - amount) * alpha_of(pixel)) << 24);
              } else {
                pixel = over(color, amount, pixel);
              }
            });
  return spanned ? 0 : 1;
}

uint32_t a8_dab_kernel(void* data, const RasterView* view) noexcept {
  auto* closure = static_cast<DabClosure*>(data);
  if (closure == nullptr || !view_matches(view, closure->rect)) return 1;
  const DabTarget& target = *closure->target;
  if (target.canvas_width < 1 || target.canvas_width > TAVELU_MAX_SIDE ||
      target.canvas_height < 1 || target.canvas_height > TAVELU_MAX_SIDE)
    return 1;
  if (uint64_t{view->x} + view->width > target.canvas_width ||
      uint64_t{view->y} + view->height > target.canvas_height)
    return 1;
  const DabFootprint& fp = closure->footprint;
  if (!std::isfinite(fp.center_x) || !std::isfinite(fp.center_y)) return 1;
  const DabParams& dab = closure->dab;
  if (!std::isfinite(dab.radius) || !(dab.radius > 0.0f)) return 1;
  // Written as negated ranges so that NaN is refused as well.
  if (!(dab.opacity >= 0.0f && dab.opacity <= 1.0f)) return 1;
  if (!(dab.hardness >= 0.0f && dab.hardness <= 1.0f)) return 1;
  if (!clip_matches_canvas(target)) return 1;
  if (!view_clear_of_records(view, 1, closure, target)) return 1;
  const MaskView* clip = target.clip_mask;
  auto* samples = static_cast<uint8_t*>(view->data);
  const uint32_t v = closure->value;
  const bool spanned = visit_dab(fp, closure->rect, DabScale{dab.opacity}, [&](uint32_t px, uint32_t py, int32_t value) {
    uint32_t amount = static_cast<uint32_t>(std::min(value, 255));
    if (clip != nullptr) amount = div255(amount * clip_value(clip, px, py));
    if (amount == 0) return;
    uint8_t& sample = samples[uint64_t{py - view->y} * view->stride + (px - view->x)];
    // A weighted mean of the sample and the target value: sample 100, target 200 and amount 51
    // give (204 x 100 + 51 x 200) / 255 = 120. Erasing runs through the same formula with a target
    // of 255.
    sample = static_cast<uint8_t>(div255((255 - amount) * sample + amount * v));
  });
  return spanned ? 0 : 1;
}

uint32_t rgba_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) noexcept {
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
  // Counts as success, and leaves both the pixels and the stroke coverage as they were.
  if (alpha_lock && erasing) return 0;
  const uint32_t limit = stroke_limit(closure->dab.opacity);
  // The walk covers this view alone, not the closure's rectangle, which may extend past the view
  // and its tile.
  const EditRegion area{view->x, view->y, view->width, view->height};
  const bool spanned = visit_dab(closure->footprint, area, StrokeScale{target.flow}, [&](uint32_t px, uint32_t py, int32_t value) {
    const uint32_t column = px - view->x;
    const uint32_t row = py - view->y;
    // Taken from the origin, not from the view, because the coverage already sums up the earlier
    // dabs; blending over the painted pixel would count them twice.
    const uint32_t before = source[uint64_t{row} * origin->stride + column];
    // Tested before accumulate, so locked transparent pixels gain no stroke coverage either.
    if (alpha_lock && alpha_of(before) == 0) return;
    const uint32_t q = clip != nullptr ? clip_value(clip, px, py) : 255;
    // The tile is indexed by the canvas position modulo the tile side, as the view may begin in
    // the middle of a tile.
    const int32_t amount = accumulate(tile[(py % kTileSide) * kTileSide + px % kTileSide], value, limit, q);
    if (amount < 0) return;
    const auto coverage = static_cast<uint32_t>(amount);
    uint32_t& pixel = pixels[uint64_t{row} * view->stride + column];
    if (alpha_lock) {
      pixel = mix_channels(color, before, coverage);
    } else if (erasing) {
      pixel = (before & 0xFFFFFFu) | (div255((255 - coverage) * alpha_of(before)) << 24);
    } else if (coverage == 0) {
      // The coverage can have risen while its 8-bit value is still 0, under a clip of 0 or for a
      // small sum such as 100 of 65535; the pixel then takes its origin value.
      pixel = before;
    } else if (coverage == 255) {
      pixel = color | 0xFF000000u;
    } else {
      pixel = over(color, coverage, before);
    }
  });
  return spanned ? 0 : 1;
}

uint32_t a8_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) noexcept {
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
  // Works like the RGBA walk, with the tile carrying the coverage from dab to dab. With origin 100
  // and target 200, a coverage of 51 writes 120; when later dabs raise it to 102, the sample
  // becomes 140, computed from 100 again and not from 120.
  const bool spanned = visit_dab(closure->footprint, area, StrokeScale{target.flow}, [&](uint32_t px, uint32_t py, int32_t value) {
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
  return spanned ? 0 : 1;
}

}  // namespace tavelu::painting::detail
