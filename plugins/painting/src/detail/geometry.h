// Quarter turns and flips of a plane of elements (RGBA words or A8 bytes),
// placed at an integer offset in a destination of any size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Planes this large are not read again soon after a shift, so their rows
// are written past the caches, which saves reading each line before it is
// written.
inline constexpr uint64_t kStreamedPlaneBytes = uint64_t{8} << 20;

// n bytes from s to d, the 16-byte blocks of d written past the caches.
inline void stream_bytes(const uint8_t* s, uint64_t n, uint8_t* d) {
#if defined(__SSE2__)
  const uint64_t head = std::min<uint64_t>(n, (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16);
  std::memcpy(d, s, head);
  uint64_t i = head;
  for (; i + 16 <= n; i += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  std::memcpy(d + i, s + i, n - i);
#else
  std::memcpy(d, s, n);
#endif
}

inline void stream_fence() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// The destination set to `fill` with the source placed at (dx, dy) on it,
// as fill_plane then place_plane give, each element written once.
template <class T>
void shift_plane(const PlaneRef<const T>& src, int64_t dx, int64_t dy, const PlaneRef<T>& dst, T fill) {
  const bool streamed = uint64_t{dst.stride} * dst.height * sizeof(T) >= kStreamedPlaneBytes;
  const int64_t row0 = std::max<int64_t>(dy, 0), row1 = std::min<int64_t>(dy + src.height, dst.height);
  const int64_t col0 = std::clamp<int64_t>(dx, 0, dst.width), col1 = std::clamp<int64_t>(dx + src.width, 0, dst.width);
  for (int64_t r = 0; r < dst.height; ++r) {
    T* d = dst.data + static_cast<uint64_t>(r) * dst.stride;
    if (r < row0 || r >= row1 || col0 >= col1) {
      std::fill_n(d, dst.width, fill);
      continue;
    }
    const T* s = src.data + static_cast<uint64_t>(r - dy) * src.stride + static_cast<uint64_t>(col0 - dx);
    std::fill(d, d + col0, fill);
    if (streamed) {
      stream_bytes(reinterpret_cast<const uint8_t*>(s), static_cast<uint64_t>(col1 - col0) * sizeof(T),
                   reinterpret_cast<uint8_t*>(d + col0));
    } else {
      std::copy(s, s + (col1 - col0), d + col0);
    }
    std::fill(d + col1, d + dst.width, fill);
  }
  if (streamed) stream_fence();
}

}  // namespace tavelu::painting::detail
