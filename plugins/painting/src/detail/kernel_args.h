// Argument checks of the kernel tables, on the shared view and byte-range
// checks: whole-canvas rasters, selections, dense outputs. A buffer's range
// is its whole readable length; a range that wraps is no range and overlaps
// everything.
#pragma once

#include <cstdint>
#include <optional>

#include "tavelu/abi.h"
#include "tavelu/support/checks.h"

namespace tavelu::painting::detail {

using support::aligned;
using support::ByteRange;
using Range = std::optional<ByteRange>;

// Both ranges exist and share no byte.
inline bool apart(const Range& a, const Range& b) { return support::disjoint(a, b); }

template <class Record>
Range record(const Record* r) {
  return support::record_range(r);
}

inline Range pixel_range(const RasterView& v) { return support::element_range(v.data, v.len, 4); }
inline Range byte_range(const RasterView& v) { return support::element_range(v.data, v.len, 1); }
inline Range mask_range(const MaskView& v) { return support::element_range(v.data, v.len, 1); }
inline Range bytes_at(const void* p, uint64_t n) { return support::byte_range(p, n); }

// The view rule with other limits (the liquify windows).
inline bool plane_valid(const void* data, uint64_t len, uint32_t width, uint32_t height, uint32_t stride,
                        uint32_t max_side, uint64_t max_len) {
  return data != nullptr && width >= 1 && width <= max_side && height >= 1 && height <= max_side &&
         stride >= width && stride <= max_side && len >= support::view_extent(width, height, stride) &&
         len <= max_len;
}

// A whole-canvas RGBA8 view: the view rule, x = y = 0, aligned words whose
// range does not wrap.
inline bool valid_canvas_raster(const RasterView& v) {
  return support::view_valid(v) && v.x == 0 && v.y == 0 && aligned(v.data, 4) && pixel_range(v).has_value();
}

// Whole rows of a whole-canvas raster of `canvas`'s size: width and x
// those of the canvas, the rows y .. y + height within it.
inline bool valid_canvas_band(const RasterView& v, const RasterView& canvas) {
  return support::view_valid(v) && v.x == 0 && v.width == canvas.width &&
         uint64_t{v.y} + v.height <= canvas.height && aligned(v.data, 4) && pixel_range(v).has_value();
}

inline bool valid_mask(const MaskView& v) { return support::view_valid(v) && mask_range(v).has_value(); }

inline bool empty_mask(const MaskView& v) { return support::mask_absent(v); }

// The current selection: absent, or valid (of the given size).
inline bool optional_mask(const MaskView& v) { return empty_mask(v) || valid_mask(v); }
inline bool optional_mask_of(const MaskView& v, uint32_t width, uint32_t height) {
  return empty_mask(v) || (valid_mask(v) && v.width == width && v.height == height);
}

// A dense output plane of width x height bytes.
inline bool valid_dense_out(const uint8_t* out, uint64_t out_len, uint32_t width, uint32_t height) {
  return out != nullptr && out_len == uint64_t{width} * height && bytes_at(out, out_len).has_value();
}

inline uint32_t* pixels(const RasterView& v) { return static_cast<uint32_t*>(v.data); }
inline uint8_t* bytes(const RasterView& v) { return static_cast<uint8_t*>(v.data); }

}  // namespace tavelu::painting::detail
