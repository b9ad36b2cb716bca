// The mask-effects object: density, feather (three running-sum box blurs)
// and invert of a raster mask, with scratch buffers reused across calls.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "detail/engine.h"
#include "entries.h"
#include "tavelu/support/checks.h"

// Scratch memory owned by the caller's handle. The vectors only grow, so they can be larger than
// the current job needs, and bytes past the current area are left over from earlier calls; take
// sizes from the job, not from size(). Each feathering call overwrites the contents, so one object
// must not serve two calls at the same time.
struct MaskEffects {
  std::vector<std::uint8_t> source;        // blur source, then result
  std::vector<std::uint8_t> intermediate;  // row pass output
  std::vector<std::uint32_t> column_sums;  // one row of running column sums
};

namespace tavelu::compositing {
namespace {

using support::ByteRange;

// Grows the buffers; false when memory cannot be had (nothing is lost).
bool grow(MaskEffects& effects, std::uint64_t area, std::uint64_t row) {
  // Each buffer is compared and resized on its own. If a later resize throws, the earlier ones
  // stay larger and the next call simply finds them big enough. Resizing may move the storage, so
  // pointers from data() must be taken after this returns.
  try {
    if (effects.source.size() < area) effects.source.resize(area);
    if (effects.intermediate.size() < area) effects.intermediate.resize(area);
    if (effects.column_sums.size() < row) effects.column_sums.resize(row);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Scales the distance from full coverage by density/255; adding 127 rounds to the nearest value.
// Density 255 gives the coverage back unchanged, and density 0 gives 255 for every coverage. With
// density 128 and coverage 0: (32640 + 127) / 255 = 128, so the result is 127.
std::uint32_t density_coverage(std::uint32_t density, std::uint32_t coverage) {
  return 255 - (density * (255 - coverage) + 127) / 255;
}

// Rows of `in` (width x height) blurred with radius q into `out`.
void blur_rows(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t height,
               std::uint32_t q) {
  // The window is the pixel itself plus q neighbours on either side. Width and height must be at
  // least 1, or the last index below would wrap.
  const std::uint32_t divisor = 2 * q + 1;
  const std::uint32_t last = width - 1;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* v = in + static_cast<std::uint64_t>(row) * width;
    std::uint8_t* o = out + static_cast<std::uint64_t>(row) * width;
    // Builds the window around pixel 0: the pixel itself and the q positions left of it all read
    // v[0], and positions past the right end read the last pixel. For the row 10 20 30 40 with q =
    // 1 the sum is 2 * 10 + 20 = 40.
    std::uint32_t sum = (q + 1) * v[0];
    for (std::uint32_t k = 1; k <= q; ++k) sum += v[k < last ? k : last];
    for (std::uint32_t i = 0; i < width; ++i) {
      // Adding q, half of the odd divisor, rounds to nearest. The sum is at most 255 times the
      // divisor, so the result fits a byte. In the row above, (40 + 1) / 3 stores 13.
      o[i] = static_cast<std::uint8_t>((sum + q) / divisor);
      // Slides the window one pixel to the right, with both ends clamped to the row. In the row
      // above, 30 enters and 10 leaves, so the sum becomes 60 and the next output is 20. The step
      // also runs after the last pixel, where the clamps keep the reads in bounds.
      const std::uint32_t add = i + q + 1;
      sum += v[add < last ? add : last];
      sum -= v[i >= q ? i - q : 0];
    }
  }
}

// Columns of `in` blurred with radius q into `out`, all columns at once
// through one row of running sums.
void blur_columns(const std::uint8_t* in, std::uint8_t* out, std::uint32_t* sums, std::uint32_t width,
                  std::uint32_t height, std::uint32_t q) {
  const std::uint32_t divisor = 2 * q + 1;
  const std::uint32_t last = height - 1;
  const auto row_of = [&](std::uint32_t row) { return in + static_cast<std::uint64_t>(row) * width; };
  // Same starting window as in blur_rows, kept per column: the top row counts q + 1 times, for
  // itself and for the q rows above the edge. The sums array must hold at least width entries; old
  // values are overwritten here.
  for (std::uint32_t column = 0; column < width; ++column) sums[column] = (q + 1) * row_of(0)[column];
  for (std::uint32_t k = 1; k <= q; ++k) {
    const std::uint8_t* v = row_of(k < last ? k : last);
    for (std::uint32_t column = 0; column < width; ++column) sums[column] += v[column];
  }
  for (std::uint32_t i = 0; i < height; ++i) {
    std::uint8_t* o = out + static_cast<std::uint64_t>(i) * width;
    for (std::uint32_t column = 0; column < width; ++column) {
      o[column] = static_cast<std::uint8_t>((sums[column] + q) / divisor);
    }
    const std::uint32_t add_row = i + q + 1;
    const std::uint8_t* add = row_of(add_row < last ? add_row : last);
    const std::uint8_t* remove = row_of(i >= q ? i - q : 0);
    // The byte difference can be negative. It is converted to unsigned and the addition wraps back
    // to the right value: a sum of 300 with 10 entering and 50 leaving ends at 260.
    for (std::uint32_t column = 0; column < width; ++column) sums[column] += add[column] - remove[column];
  }
}

// A buffer for which no byte range can be formed counts as overlapping, so the caller refuses it
// instead of going on without a check.
bool buffer_overlaps(const support::ByteRange& range, const void* data, std::uint64_t bytes) {
  const auto buffer = support::byte_range(data, bytes);
  return !buffer || support::overlaps(range, *buffer);
}

// Does all the checks first and then picks the cheapest path that gives the result: a constant
// fill, a per-pixel mapping, or crop, blur and density. Each false return comes before the first
// write to the destination, so a failed call leaves its pixels as they were; only the scratch
// buffers may have grown.
bool apply(MaskEffects* effects, const MaskEffectParams* params, const MaskSource* mask,
           std::uint32_t canvas_width, std::uint32_t canvas_height, const RasterView* destination) {
  // The null tests come first in the chain, and the whole chain precedes the first read of any of
  // these records.
  if (effects == nullptr || params == nullptr || mask == nullptr || destination == nullptr ||
      !support::aligned(effects, 8) || !support::aligned(mask, 8) || !support::aligned(destination, 8) ||
      !support::aligned(params, 4)) {
    return false;
  }
  if (!support::valid_side(canvas_width) || !support::valid_side(canvas_height)) {
    return false;
  }
  // The checks and the work below both use this one copy, so the values that were tested are the
  // values that are used.
  const MaskEffectParams p = *params;
  // Invert is accepted only with density 255 and radius 0. The blur path further down relies on
  // this: when it is reached, the mode is always density and feather, so it does not test the mode
  // again.
  if (p.radius > TAVELU_MASK_EFFECT_MAX_RADIUS || p.density > 255 || p.reserved != 0 ||
      !(p.mode == TAVELU_MASK_EFFECT_DENSITY_FEATHER ||
        (p.mode == TAVELU_MASK_EFFECT_INVERT && p.density == 255 && p.radius == 0))) {
    return false;
  }
  const auto out_range = detail::destination_range(*destination, canvas_width, canvas_height, 1);
  if (!out_range) {
    return false;
  }
  const MaskSource source = *mask;
  // The plane stays empty for a mask that has no raster; such a mask is described by its fill
  // value alone and is handled separately below.
  std::optional<support::ByteRange> plane;
  if (!detail::mask_source_plane(source, canvas_width, canvas_height, plane)) {
    return false;
  }
  // The output may not share bytes with the mask pixels, the four records or the scratch buffers,
  // since writing it would change data that is still to be read. The column sums are 4 bytes each,
  // hence the factor on their size.
  const support::ByteRange& out = *out_range;
  if ((plane && support::overlaps(out, *plane)) || support::overlaps(out, support::record_range(effects)) ||
      support::overlaps(out, support::record_range(params)) || support::overlaps(out, support::record_range(mask)) ||
      support::overlaps(out, support::record_range(destination)) ||
      buffer_overlaps(out, effects->source.data(), effects->source.size()) ||
      buffer_overlaps(out, effects->intermediate.data(), effects->intermediate.size()) ||
      buffer_overlaps(out, effects->column_sums.data(), effects->column_sums.size() * 4)) {
    return false;
  }
  if (plane && (support::overlaps(*plane, support::record_range(effects)) || support::overlaps(*plane, support::record_range(params)) ||
                support::overlaps(*plane, support::record_range(mask)) || support::overlaps(*plane, support::record_range(destination)))) {
    return false;
  }

  const RasterView view = *destination;
  auto* const target = static_cast<std::uint8_t*>(view.data);
  const auto fill_all = [&](std::uint32_t value) {
    // Goes row by row because the stride can be larger than the width; the bytes between the end
    // of one row and the start of the next are not touched.
    for (std::uint32_t row = 0; row < view.height; ++row) {
      std::memset(target + static_cast<std::uint64_t>(row) * view.stride, static_cast<int>(value), view.width);
    }
  };
  // A constant mask stays constant under the blur, so the radius can be ignored and one value
  // fills the whole view.
  if (!plane) {
    fill_all(p.mode == TAVELU_MASK_EFFECT_INVERT ? 255 - source.fill : density_coverage(p.density, source.fill));
    return true;
  }
  // With density 0, density_coverage yields 255 whatever the mask holds, so neither the mask
  // pixels nor the scratch buffers are needed.
  if (p.mode == TAVELU_MASK_EFFECT_DENSITY_FEATHER && p.density == 0) {
    fill_all(255);
    return true;
  }
  // Without a blur each output pixel depends on one mask pixel, so no scratch memory is used.
  // Invert with a raster mask always ends here. The mask is indexed in canvas coordinates, which
  // is why the view's x and y are added on the input side only.
  if (p.radius == 0) {
    for (std::uint32_t row = 0; row < view.height; ++row) {
      const std::uint8_t* in = source.data + static_cast<std::uint64_t>(view.y + row) * source.stride + view.x;
      std::uint8_t* o = target + static_cast<std::uint64_t>(row) * view.stride;
      for (std::uint32_t column = 0; column < view.width; ++column) {
        o[column] = static_cast<std::uint8_t>(p.mode == TAVELU_MASK_EFFECT_INVERT
                                                  ? 255 - in[column]
                                                  : density_coverage(p.density, in[column]));
      }
    }
    return true;
  }

  // Blurs only the view padded by r on each side and clipped to the canvas. A view at x = 5 with
  // width 20 and r = 10 on a canvas 100 wide gives left = 0 and right = 35. Pixels at a cut inside
  // the canvas are blurred with clamped neighbours, but that error travels at most r pixels over
  // the three passes and so stops before the view.
  const std::uint32_t r = p.radius;
  const std::uint32_t left = view.x > r ? view.x - r : 0;
  const std::uint32_t top = view.y > r ? view.y - r : 0;
  // The sums are made in 64 bits so that a position near the top of the 32-bit range cannot wrap
  // before it is compared with the canvas side.
  const std::uint64_t right_edge = static_cast<std::uint64_t>(view.x) + view.width + r;
  const std::uint64_t bottom_edge = static_cast<std::uint64_t>(view.y) + view.height + r;
  const std::uint32_t right = static_cast<std::uint32_t>(right_edge < canvas_width ? right_edge : canvas_width);
  const std::uint32_t bottom =
      static_cast<std::uint32_t>(bottom_edge < canvas_height ? bottom_edge : canvas_height);
  const std::uint32_t width = right - left;
  const std::uint32_t height = bottom - top;
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  // The area limit is tested before memory is requested. The pointers below are taken only after
  // grow, which may move the buffers.
  if (area > TAVELU_MAX_PIXELS || !grow(*effects, area, width)) {
    return false;
  }
  std::uint8_t* first = effects->source.data();
  std::uint8_t* second = effects->intermediate.data();
  for (std::uint32_t row = 0; row < height; ++row) {
    // The crop is stored packed, so from here on its stride is its width and not the stride of the
    // source.
    std::memcpy(first + static_cast<std::uint64_t>(row) * width,
                source.data + static_cast<std::uint64_t>(top + row) * source.stride + left, width);
  }
  // Splits r into three box radii that differ by at most one and add up to r, which is what makes
  // the padding above sufficient. r = 10 gives 4, 3, 3; r = 2 gives 1, 1, 0.
  const std::uint32_t radii[3] = {(r + 2) / 3, (r + 1) / 3, r / 3};
  for (const std::uint32_t q : radii) {
    // A zero radius would only copy the data. Skipping it is harmless because each full pass goes
    // from first to second and back, so the result is in first however many passes ran.
    if (q == 0) continue;
    blur_rows(first, second, width, height, q);
    blur_columns(second, first, effects->column_sums.data(), width, height, q);
  }
  for (std::uint32_t row = 0; row < view.height; ++row) {
    // Moves from crop coordinates to the view: view.x - left is the padding that remained on the
    // left, which is less than r when the canvas edge cut it short. Density is applied after the
    // blur, to the rounded byte.
    const std::uint8_t* in = first + static_cast<std::uint64_t>(view.y - top + row) * width + (view.x - left);
    std::uint8_t* o = target + static_cast<std::uint64_t>(row) * view.stride;
    for (std::uint32_t column = 0; column < view.width; ++column) {
      o[column] = static_cast<std::uint8_t>(density_coverage(p.density, in[column]));
    }
  }
  return true;
}

}  // namespace

// Returns null when memory runs out. The buffers start empty, and the caller owns the object until
// it passes it to mask_effects_destroy.
MaskEffects* mask_effects_create() { return new (std::nothrow) MaskEffects(); }

// Null is accepted and does nothing, since deleting a null pointer has no effect.
void mask_effects_destroy(MaskEffects* effects) { delete effects; }

// Grows the scratch buffers ahead of time. The crop that apply blurs never exceeds the canvas, so
// after reserving the canvas size, later calls on that canvas or a smaller one need no further
// allocation, whatever the radius. The radius is therefore only range-checked and plays no part in
// the sizes.
std::uint32_t mask_effects_reserve(MaskEffects* effects, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t radius) {
  if (effects == nullptr || !support::aligned(effects, 8) || !support::valid_side(width) ||
      !support::valid_side(height) || radius > TAVELU_MASK_EFFECT_MAX_RADIUS) {
    return TAVELU_FAILED;
  }
  return grow(*effects, static_cast<std::uint64_t>(width) * height, width) ? TAVELU_OK : TAVELU_FAILED;
}

std::uint32_t mask_effects_apply(MaskEffects* effects, const MaskEffectParams* params, const MaskSource* mask,
                                 std::uint32_t canvas_width, std::uint32_t canvas_height,
                                 const RasterView* destination) {
  return apply(effects, params, mask, canvas_width, canvas_height, destination) ? TAVELU_OK : TAVELU_FAILED;
}

}  // namespace tavelu::compositing
