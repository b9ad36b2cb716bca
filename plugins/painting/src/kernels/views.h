// Argument checks shared by the kernel tables: plane geometry, alignment,
// address ranges. All sizes are computed in 64 bits before anything is read.
#pragma once

#include <cstdint>

#include "tavelu/abi.h"

namespace tavelu::painting::kernels {

inline uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline bool range_wraps(const void* start, uint64_t bytes) { return address(start) > UINTPTR_MAX - bytes; }

inline bool ranges_overlap(const void* a, uint64_t a_bytes, const void* b, uint64_t b_bytes) {
  if (a_bytes == 0 || b_bytes == 0) return false;
  return address(a) < address(b) + b_bytes && address(b) < address(a) + a_bytes;
}

inline bool aligned(const void* p, uintptr_t to) { return address(p) % to == 0; }

// A byte range of memory an argument occupies.
struct Bytes {
  const void* start = nullptr;
  uint64_t size = 0;
};

inline bool overlap(Bytes a, Bytes b) { return ranges_overlap(a.start, a.size, b.start, b.size); }

template <class Record>
Bytes record_bytes(const Record* record) {
  return Bytes{record, sizeof(Record)};
}

inline uint64_t plane_span(uint32_t width, uint32_t height, uint32_t stride) {
  return uint64_t{height - 1} * stride + width;
}

// The common plane rule with its own limits: 1 <= width, height <= max_side,
// width <= stride <= max_stride, span <= len <= max_len.
inline bool valid_plane(const void* data, uint64_t len, uint32_t width, uint32_t height, uint32_t stride,
                        uint32_t max_side = TAVELU_MAX_SIDE, uint64_t max_len = TAVELU_MAX_PIXELS) {
  if (data == nullptr) return false;
  if (width < 1 || width > max_side || height < 1 || height > max_side) return false;
  if (stride < width || stride > max_side) return false;
  return len >= plane_span(width, height, stride) && len <= max_len;
}

// A whole-canvas RGBA8 view: the common rule, x = y = 0, 4-byte aligned
// words whose range does not wrap.
inline bool valid_canvas_raster(const RasterView& v) {
  if (!valid_plane(v.data, v.len, v.width, v.height, v.stride)) return false;
  if (v.x != 0 || v.y != 0) return false;
  return aligned(v.data, 4) && !range_wraps(v.data, v.len * 4);
}

inline Bytes pixel_bytes(const RasterView& v) { return Bytes{v.data, v.len * 4}; }
inline Bytes byte_range(const RasterView& v) { return Bytes{v.data, v.len}; }
inline Bytes mask_bytes(const MaskView& v) { return Bytes{v.data, v.len}; }

inline bool valid_mask(const MaskView& v) {
  return valid_plane(v.data, v.len, v.width, v.height, v.stride) && !range_wraps(v.data, v.len);
}

inline bool empty_mask(const MaskView& v) {
  return v.data == nullptr && v.len == 0 && v.width == 0 && v.height == 0 && v.stride == 0;
}

// The current selection: valid, or empty. With a size, a present plane must
// have it.
inline bool optional_mask(const MaskView& v) { return empty_mask(v) || valid_mask(v); }
inline bool optional_mask_of(const MaskView& v, uint32_t width, uint32_t height) {
  return empty_mask(v) || (valid_mask(v) && v.width == width && v.height == height);
}

// A dense output plane of width x height bytes.
inline bool valid_dense_out(const uint8_t* out, uint64_t out_len, uint32_t width, uint32_t height) {
  return out != nullptr && out_len == uint64_t{width} * height && !range_wraps(out, out_len);
}

inline uint32_t* pixels(const RasterView& v) { return static_cast<uint32_t*>(v.data); }
inline uint8_t* bytes(const RasterView& v) { return static_cast<uint8_t*>(v.data); }

}  // namespace tavelu::painting::kernels
