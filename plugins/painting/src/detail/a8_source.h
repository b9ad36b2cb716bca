// The A8 source of the mask-sampling kernels (bytes, or a uniform value) and
// their byte destination.
#pragma once

#include "detail/geometry.h"
#include "detail/kernel_args.h"
#include "tavelu/painting.h"

namespace tavelu::painting::detail {

inline bool valid_a8_source(const A8Source* s, uint32_t width, uint32_t height) {
  if (s == nullptr || !aligned(s, 8)) return false;
  if (!support::valid_side(width) || !support::valid_side(height)) return false;
  if (s->data == nullptr) return s->value <= 255 && s->stride == 0 && s->length == 0;
  return s->value == 0 && support::view_valid(s->data, s->length, width, height, s->stride) &&
         bytes_at(s->data, s->length).has_value();
}

inline Range source_bytes(const A8Source& s) { return bytes_at(s.data, s.data == nullptr ? 0 : s.length); }

// A byte destination that overlaps neither the records of the call nor the
// source bytes.
template <class Options>
bool valid_a8_destination(const RasterView* d, const Options* options, uintptr_t options_alignment,
                          const A8Source* source) {
  if (d == nullptr || options == nullptr || !aligned(d, 8) || !aligned(options, options_alignment)) return false;
  if (!support::view_valid(*d) || d->x != 0 || d->y != 0 || !byte_range(*d)) return false;
  const Range written = byte_range(*d);
  return apart(written, record(options)) && apart(written, record(source)) &&
         apart(written, record(d)) && apart(written, source_bytes(*source));
}

inline PlaneRef<uint8_t> plane_of(const RasterView& d) { return {bytes(d), d.width, d.height, d.stride}; }

// Sets dst to fill, then lays a uniform plane of value and size w x h at
// (dx, dy), clipped.
inline void place_uniform(uint8_t value, uint32_t w, uint32_t h, int64_t dx, int64_t dy, uint8_t fill,
                          const PlaneRef<uint8_t>& dst) {
  fill_plane(dst, fill);
  const int64_t row0 = std::max<int64_t>(dy, 0), row1 = std::min<int64_t>(dy + h, dst.height);
  const int64_t col0 = std::max<int64_t>(dx, 0), col1 = std::min<int64_t>(dx + w, dst.width);
  if (col0 >= col1) return;  // wholly beside the destination
  for (int64_t r = row0; r < row1; ++r)
    std::fill(dst.data + static_cast<uint64_t>(r) * dst.stride + col0, dst.data + static_cast<uint64_t>(r) * dst.stride + col1,
              value);
}

}  // namespace tavelu::painting::detail
