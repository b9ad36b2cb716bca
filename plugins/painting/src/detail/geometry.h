// Quarter turns and flips of a plane of elements (RGBA words or A8 bytes),
// placed at an integer offset in a destination of any size.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tavelu::painting::detail {

inline constexpr int32_t kMaxOffset = 4096;

inline bool offset_ok(int32_t dx, int32_t dy) {
  return dx >= -kMaxOffset && dx <= kMaxOffset && dy >= -kMaxOffset && dy <= kMaxOffset;
}

// Width and height of op's result for a w x h source.
inline void natural_size(uint32_t op, uint32_t w, uint32_t h, uint32_t& nw, uint32_t& nh) {
  const bool turn = op <= 1;
  nw = turn ? h : w;
  nh = turn ? w : h;
}

template <class T>
struct PlaneRef {
  T* data;
  uint32_t width, height, stride;
};

template <class T>
void fill_plane(const PlaneRef<T>& p, T value) {
  for (uint32_t y = 0; y < p.height; ++y) std::fill_n(p.data + uint64_t{y} * p.stride, p.width, value);
}

// Source (x, y) goes to the op's position plus (dx, dy) when that lies in the
// destination. The destination is first set to `fill` unless every one of its
// elements is overwritten. The source is walked in 32 x 32 blocks.
template <class T>
void apply_geometry(uint32_t op, int32_t dx, int32_t dy, const PlaneRef<const T>& src, const PlaneRef<T>& dst, T fill) {
  const int64_t w = src.width, h = src.height;
  uint32_t nw = 0, nh = 0;
  natural_size(op, src.width, src.height, nw, nh);
  if (nw != dst.width || nh != dst.height || dx != 0 || dy != 0) fill_plane(dst, fill);
  constexpr int64_t kBlock = 32;
  for (int64_t by = 0; by < h; by += kBlock)
    for (int64_t bx = 0; bx < w; bx += kBlock)
      for (int64_t y = by; y < std::min(by + kBlock, h); ++y) {
        const T* row = src.data + static_cast<uint64_t>(y) * src.stride;
        for (int64_t x = bx; x < std::min(bx + kBlock, w); ++x) {
          int64_t tx = 0, ty = 0;
          switch (op) {
            case 0: tx = h - 1 - y; ty = x; break;
            case 1: tx = y; ty = w - 1 - x; break;
            case 2: tx = w - 1 - x; ty = h - 1 - y; break;
            case 3: tx = w - 1 - x; ty = y; break;
            default: tx = x; ty = h - 1 - y; break;
          }
          tx += dx;
          ty += dy;
          if (tx >= 0 && ty >= 0 && tx < dst.width && ty < dst.height)
            dst.data[static_cast<uint64_t>(ty) * dst.stride + static_cast<uint64_t>(tx)] = row[x];
        }
      }
}

// Lays src at (dx, dy) on dst, clipped to both; the rest of dst is unchanged.
template <class T>
void place_plane(const PlaneRef<const T>& src, int64_t dx, int64_t dy, const PlaneRef<T>& dst) {
  const int64_t row0 = std::max<int64_t>(dy, 0), row1 = std::min<int64_t>(dy + src.height, dst.height);
  const int64_t col0 = std::max<int64_t>(dx, 0), col1 = std::min<int64_t>(dx + src.width, dst.width);
  if (col0 >= col1) return;  // wholly beside the destination
  for (int64_t r = row0; r < row1; ++r) {
    const T* s = src.data + static_cast<uint64_t>(r - dy) * src.stride + static_cast<uint64_t>(col0 - dx);
    std::copy(s, s + (col1 - col0), dst.data + static_cast<uint64_t>(r) * dst.stride + col0);
  }
}

}  // namespace tavelu::painting::detail
