// The liquify table: field lifetime, pushes, and rendering the deformation of
// an RGBA8 layer or an A8 mask into a window.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "entries.h"
#include "detail/affine_rows.h"
#include "detail/sampling.h"
#include "detail/kernel_args.h"
#include "detail/liquify_field.h"

namespace tavelu::painting {

using namespace detail;

namespace {

// Sides are capped at 16384, and kMaxElements is 16384 * 16384 = 2^28, so the largest square plane
// fits only without row padding.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxElements = uint64_t{1} << 28;
// A grid at this limit is charged 24 * 2097152 = 50331648 bytes, which is below the 64 MiB
// kBudgetCap. The cap on the caller's budget therefore does not by itself turn down a grid that
// passes the point limit.
constexpr uint64_t kMaxPoints = 2097152;
constexpr uint64_t kBudgetCap = 64ull << 20;
constexpr uint64_t kBytesPerPoint = 24;

// Null and alignment are tested before the tag is read, so the order of the three terms matters.
// The table functions that take a field call this before they touch its members.
bool live_field(const LiquifyField* field) {
  return field != nullptr && aligned(field, 8) && field->tag == LiquifyField::kTag;
}

// The change list is measured by capacity, not size: liquify_create reserves storage for one entry
// per grid point, and a buffer lying in the unused part would still collide with later entries.
bool clear_of_field(const Range& b, const LiquifyField& f) {
  return apart(b, record(&f)) && apart(b, bytes_at(f.grid.data(), f.grid.size() * sizeof(float))) &&
         apart(b, bytes_at(f.changes.data(), f.changes.capacity() * sizeof(LiquifyField::Change)));
}

// The element argument is the bytes per pixel, 4 for RGBA8 and 1 for A8, and only the former needs
// aligned data. The window must lie inside the field, because its pixel centres are looked up in
// the grid without further bounds tests here. The sums are 64-bit so that a huge x or y cannot
// wrap back into range.
bool valid_window(const RasterView* target, const LiquifyField& f, uint64_t element) {
  if (target == nullptr || !aligned(target, 8)) return false;
  if (!plane_valid(target->data, target->len, target->width, target->height, target->stride, kMaxSide, kMaxElements))
    return false;
  if (element == 4 && !aligned(target->data, 4)) return false;
  if (!support::element_range(target->data, target->len, element)) return false;
  return uint64_t{target->x} + target->width <= f.width && uint64_t{target->y} + target->height <= f.height;
}

// Calls out(column, row, px, py, dx, dy) for every target pixel with the
// field's displacement at its centre. Centres lie inside the field, and the
// window's columns find their grid cells once for every row.
template <class Out>
bool each_target_pixel(const LiquifyField& f, const RasterView& target, Out&& out) {
  // The one allocation comes before the first call to out, so a false return means that no target
  // pixel has been written.
  std::vector<LiquifyField::Axis> columns;
  try {
    columns.resize(target.width);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t column = 0; column < target.width; ++column) columns[column] = f.centre_column(target.x + column);
  for (uint32_t row = 0; row < target.height; ++row) {
    const uint32_t py = target.y + row;
    const LiquifyField::Axis row_axis = f.centre_row(py);
    for (uint32_t column = 0; column < target.width; ++column) {
      double dx = 0, dy = 0;
      f.sample_at(columns[column], row_axis, dx, dy);
      out(column, row, target.x + column, py, dx, dy);
    }
  }
  return true;
}

// Bilinear RGBA8 in blocks of columns: the row kernels give the taps and
// mix the opaque pixels, the per-pixel sampler the rest. A pixel the field
// leaves in place has its taps on itself with no fraction, so the sampler
// returns it unchanged, as the plain copy would.
// The corners of one grid row for the block's columns, four columns at a
// time: each column's four floats (its cell's left and right point) turned
// into one lane of each corner array.
void read_corners(const LiquifyField& f, uint64_t grid_row, const uint64_t* cell, uint32_t n, LiquifyBlock& block) {
  // A grid point takes two floats, so a grid row is 2 * columns floats long and the row below
  // starts that far on.
  const float* top = f.grid.data() + 2 * grid_row * f.columns;
  const float* bottom = top + 2 * uint64_t{f.columns};
  for (uint32_t k = 0; k < n; k += 4)
    for (const float* points : {top, bottom}) {
      // Four floats from 2 * cell[k] cover two neighbouring points, so the cell index must have a
      // point to its right. Cells up to k + 3 are read even when n ends earlier; the caller fills
      // the array to a multiple of eight.
      __m128 r0 = _mm_loadu_ps(points + 2 * cell[k]), r1 = _mm_loadu_ps(points + 2 * cell[k + 1]);
      __m128 r2 = _mm_loadu_ps(points + 2 * cell[k + 2]), r3 = _mm_loadu_ps(points + 2 * cell[k + 3]);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      // Corner arrays 0 to 3 take the upper grid row and 4 to 7 the lower one. Within each four
      // the order is the left point's two values, then the right point's two.
      double(*corner)[kTapBlock] = block.corner + (points == top ? 0 : 4);
      for (const __m128 lanes : {r0, r1, r2, r3}) {
        // _mm_cvtps_pd converts just the low two floats, so the high pair is moved down for the
        // second store. Both stores need 16-byte aligned corner arrays, and k advancing by four
        // keeps that alignment.
        _mm_store_pd(*corner + k, _mm_cvtps_pd(lanes));
        _mm_store_pd(*corner + k + 2, _mm_cvtps_pd(_mm_movehl_ps(lanes, lanes)));
        ++corner;
      }
    }
}

// Walks the target in vertical strips, so the column data is worked out once per strip and the
// grid corners are read again only when a row enters another grid row. False means an allocation
// failed, which happens before any pixel is written.
bool bilinear_rgba_window(const LiquifyField& f, const Grid<uint32_t>& src, const RasterView& target) {
  const AffineRowKernels& kernels = affine_row_kernels();
  const std::unique_ptr<LiquifyBlock> block(new (std::nothrow) LiquifyBlock);
  const std::unique_ptr<RowTaps> taps(new (std::nothrow) RowTaps{});
  if (block == nullptr || taps == nullptr) return false;
  uint64_t cell[kTapBlock];
  uint8_t left[kTapBlock];
  for (uint32_t bx = 0; bx < target.width; bx += kTapBlock) {
    const uint32_t n = std::min(kTapBlock, target.width - bx);
    // The kernels read whole groups of eight: the last column stands in
    // for the missing ones.
    for (uint32_t k = 0; k < (n + 7) / 8 * 8; ++k) {
      // With n = 5, k runs to 7 and slots 5, 6 and 7 repeat column 4, which keeps their cell
      // indices inside the grid.
      const uint32_t px = target.x + bx + std::min(k, n - 1);
      const LiquifyField::Axis axis = f.centre_column(px);
      cell[k] = axis.index;
      block->fraction[k] = axis.fraction;
      block->rest[k] = 1 - axis.fraction;
      block->centre[k] = px + 0.5;
    }
    // All ones matches no grid row, so the first row of a strip loads its corners.
    uint64_t grid_row = ~uint64_t{0};
    uint32_t skip = 0;
    for (uint32_t row = 0; row < target.height; ++row) {
      const uint32_t py = target.y + row;
      const LiquifyField::Axis row_axis = f.centre_row(py);
      if (row_axis.index != grid_row) {
        grid_row = row_axis.index;
        read_corners(f, grid_row, cell, n, *block);
      }
      kernels.liquify_taps(*block, row_axis.fraction, py + 0.5, n, *taps);
      uint32_t* out = pixels(target) + uint64_t{row} * target.stride + bx;
      uint32_t count = n;
      const uint8_t* todo = left;
      // mix_opaque writes the pixels it can and lists the others in left. When more than half are
      // left over, the attempt is not paying off, so the next kOpaqueSkipRows rows go straight to
      // the per-pixel sampler. With n = 8, a count of 5 starts the skip and 4 does not.
      if (skip == 0) {
        count = kernels.mix_opaque(src, *taps, n, out, left);
        if (count > n / 2) skip = kOpaqueSkipRows;
      } else {
        --skip;
        // A skipped row lists each column of the strip as still to do. The indices are bytes, so a
        // strip may not exceed 256 columns.
        for (uint32_t k = 0; k < n; ++k) left[k] = static_cast<uint8_t>(k);
      }
      for (uint32_t q = 0; q < count; ++q) out[todo[q]] = bilinear_rgba_at(src, (*taps)[todo[q]], NoSelection{});
    }
  }
  return true;
}

}  // namespace

// Builds a field with no displacement, or returns null for bad parameters, a grid over the limits
// or failed memory. The caller owns the result and gives it back through liquify_destroy.
LiquifyField* liquify_create(const LiquifyFieldParams* params) {
  if (params == nullptr || !aligned(params, 4)) return nullptr;
  if (params->header.version != 1 || params->header.size < 32 || params->reserved != 0) return nullptr;
  const uint32_t w = params->width, h = params->height, cell = params->cell;
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide || cell < 1 || cell > 64) return nullptr;
  // One point more than the number of cells, so that the last cell has a right and a lower edge.
  // For w = 100 and cell = 32 there are 4 cells and 5 columns, the last at 128, and the final
  // centre 99.5 lies between columns 3 and 4.
  const uint64_t columns = (w + cell - 1) / cell + 1, rows = (h + cell - 1) / cell + 1;
  const uint64_t points = columns * rows;
  if (points > kMaxPoints || std::min(params->memory_budget, kBudgetCap) < kBytesPerPoint * points) return nullptr;
  auto* field = new (std::nothrow) LiquifyField;
  if (field == nullptr) return nullptr;
  try {
    field->width = w;
    field->height = h;
    field->cell = cell;
    // The reciprocal of a power of two is exact in binary, 0.03125 for 32, so it can replace a
    // division without changing results. Other sizes store 0.0.
    field->inverse = (cell & (cell - 1)) == 0 ? 1.0 / cell : 0.0;
    field->columns = static_cast<uint32_t>(columns);
    field->rows = static_cast<uint32_t>(rows);
    // Both containers can throw here. The catch frees the field and turns the exception into a
    // null return, so nothing leaks or escapes to the caller.
    field->grid.assign(2 * points, 0.0f);
    field->changes.reserve(points);
  } catch (...) {
    delete field;
    return nullptr;
  }
  return field;
}

// Null and fields without the live tag are ignored. The tag is cleared before the memory is
// released.
void liquify_destroy(LiquifyField* field) {
  if (!live_field(field)) return;
  field->tag = 0;
  delete field;
}

// Returns the field to no displacement and drops the recorded changes. Size, cell and storage
// stay, including the capacity reserved at creation.
uint32_t liquify_reset(LiquifyField* field) {
  if (!live_field(field)) return 1;
  std::fill(field->grid.begin(), field->grid.end(), 0.0f);
  field->changes.clear();
  return 0;
}

// The count is limited to 1 to 4 before it enters a size computation. Samples, result and field
// must be disjoint, since the push reads the samples while it updates the other two.
uint32_t liquify_push(LiquifyField* field, const LiquifyPushSample* samples, uint64_t count,
                      LiquifyPushResult* result) {
  if (!live_field(field) || samples == nullptr || result == nullptr) return 1;
  if (count < 1 || count > 4 || !aligned(samples, 4) || !aligned(result, 4)) return 1;
  const Range sample_bytes = support::element_range(samples, count, sizeof(LiquifyPushSample));
  if (!apart(sample_bytes, record(result)) || !clear_of_field(record(result), *field) ||
      !clear_of_field(sample_bytes, *field))
    return 1;
  return push_field(*field, samples, count, *result);
}

// Sampling 0 takes the nearest pixel and 1 is bilinear. The source must be a whole layer of the
// field's size at the origin, while the target may be a smaller window of it. All checks precede
// the first write, so a refused call leaves the target as it was.
uint32_t liquify_apply_rgba8(const LiquifyField* field, uint32_t sampling, const RasterView* source,
                             RasterView* target) {
  if (!live_field(field) || sampling > 1 || source == nullptr || !aligned(source, 8)) return 1;
  const LiquifyField& f = *field;
  if (!plane_valid(source->data, source->len, source->width, source->height, source->stride, kMaxSide, kMaxElements) ||
      source->x != 0 || source->y != 0 || source->width != f.width || source->height != f.height ||
      !aligned(source->data, 4) || !pixel_range(*source))
    return 1;
  if (!valid_window(target, f, 4)) return 1;
  // The written range spans the target's full length, row padding included, and must miss the
  // source pixels, both view records and the field, which are read throughout the loop.
  const Range written = pixel_range(*target);
  if (!apart(written, pixel_range(*source)) || !apart(written, record(source)) ||
      !apart(written, record(target)) || !clear_of_field(written, f))
    return 1;
  const Grid<uint32_t> src{pixels(*source), source->width, source->height, source->stride};
  if (sampling == 1) return bilinear_rgba_window(f, src, *target) ? 0 : 1;
  uint32_t* out = pixels(*target);
  const bool done = each_target_pixel(f, *target, [&](uint32_t column, uint32_t row, uint32_t px, uint32_t py,
                                                      double dx, double dy) {
    uint32_t& o = out[uint64_t{row} * target->stride + column];
    // A pixel without displacement is copied directly; the others are looked up from their centre,
    // so px = 10 with dx = 0.6 asks for position 11.1.
    o = dx == 0.0 && dy == 0.0 ? src.at(px, py) : nearest_rgba(src, px + 0.5 + dx, py + 0.5 + dy);
  });
  return done ? 0 : 1;
}

// A source without data stands for a uniform mask of value fill; its stride and length must then
// be 0. With data, fill must be 0 and the plane must have the field's size.
uint32_t liquify_apply_a8(const LiquifyField* field, uint32_t sampling, const LiquifyA8Source* source,
                          RasterView* target) {
  if (!live_field(field) || sampling > 1 || source == nullptr || !aligned(source, 8)) return 1;
  const LiquifyField& f = *field;
  const bool uniform = source->data == nullptr;
  if (uniform) {
    if (source->stride != 0 || source->length != 0 || source->fill > 255) return 1;
  } else if (source->fill != 0 ||
             !plane_valid(source->data, source->length, f.width, f.height, source->stride, kMaxSide, kMaxElements) ||
             !bytes_at(source->data, source->length)) {
    return 1;
  }
  if (!valid_window(target, f, 1)) return 1;
  const Range written = byte_range(*target);
  if (!apart(written, bytes_at(source->data, uniform ? 0 : source->length)) || !apart(written, record(source)) ||
      !apart(written, record(target)) || !clear_of_field(written, f))
    return 1;
  // Positions outside the source read as 255, for uniform masks too, so a displacement that
  // reaches past the edge brings in full coverage.
  auto read = [&](int64_t x, int64_t y) -> uint64_t {
    if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 255;
    return uniform ? source->fill : source->data[static_cast<uint64_t>(y) * source->stride + static_cast<uint64_t>(x)];
  };
  uint8_t* out = bytes(*target);
  const bool done = each_target_pixel(f, *target, [&](uint32_t column, uint32_t row, uint32_t px, uint32_t py,
                                                      double dx, double dy) {
    uint8_t& o = out[uint64_t{row} * target->stride + column];
    // Without displacement the sample is read directly. Bilinear taps take the position without
    // the half pixel, so px = 10 and dx = 0.25 give 10.25, a quarter of the way from sample 10 to
    // 11. The nearest lookup adds the half and floors: 10.75 gives 10.
    if (dx == 0.0 && dy == 0.0) {
      o = static_cast<uint8_t>(read(px, py));
    } else if (sampling == 1) {
      o = bilinear_a8(taps_at(px + dx, py + dy), read);
    } else {
      o = static_cast<uint8_t>(read(floor_index(px + 0.5 + dx), floor_index(py + 0.5 + dy)));
    }
  });
  return done ? 0 : 1;
}

}  // namespace tavelu::painting
