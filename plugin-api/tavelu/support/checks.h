// Argument checks of the plugin libraries: the common view rule and the
// address ranges of the buffers a kernel reads and writes. Everything is
// 64-bit arithmetic; a range that would wrap the address space is no range.
#pragma once

#include <cstdint>
#include <optional>

#include "tavelu/abi.h"

namespace tavelu::support {

// [begin, end) in the address space.
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  constexpr bool empty() const { return begin == end; }
};

// The `bytes` bytes at `pointer`, or nothing when they wrap the address space.
inline std::optional<ByteRange> byte_range(const void* pointer, std::uint64_t bytes) {
  static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t));
  const auto begin = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
  if (bytes > UINT64_MAX - begin) return std::nullopt;
  return ByteRange{begin, begin + bytes};
}

// `count` elements of `element_bytes` each, or nothing when the size or the
// range does not fit in 64 bits.
inline std::optional<ByteRange> element_range(const void* pointer, std::uint64_t count,
                                              std::uint64_t element_bytes) {
  if (element_bytes != 0 && count > UINT64_MAX / element_bytes) return std::nullopt;
  return byte_range(pointer, count * element_bytes);
}

// The bytes of one record; a record in memory never wraps.
template <typename T>
ByteRange record_range(const T* record) {
  const auto begin = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
  return ByteRange{begin, begin + sizeof(T)};
}

// Empty ranges overlap nothing, wherever they lie.
constexpr bool overlaps(const ByteRange& a, const ByteRange& b) {
  return !a.empty() && !b.empty() && a.begin < b.end && b.begin < a.end;
}

// Both ranges exist and share no byte.
inline bool disjoint(const std::optional<ByteRange>& a, const std::optional<ByteRange>& b) {
  return a && b && !overlaps(*a, *b);
}

inline bool aligned(const void* pointer, std::uint64_t alignment) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)) % alignment == 0;
}

// Elements from the first of a view's rectangle to its last: (height - 1) x
// stride + width, 0 for an empty rectangle.
constexpr std::uint64_t view_extent(std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  if (width == 0 || height == 0) return 0;
  return std::uint64_t{height - 1} * stride + width;
}

constexpr bool valid_side(std::uint32_t side) { return side >= 1 && side <= TAVELU_MAX_SIDE; }

// The common validity rule of a view: non-null data, sides 1 to 4096, a
// stride from the width to 4096, and a length from the extent to 4096 x 4096.
constexpr bool view_valid(const void* data, std::uint64_t len, std::uint32_t width, std::uint32_t height,
                          std::uint32_t stride) {
  return data != nullptr && valid_side(width) && valid_side(height) && stride >= width &&
         stride <= TAVELU_MAX_SIDE && len >= view_extent(width, height, stride) && len <= TAVELU_MAX_PIXELS;
}

constexpr bool view_valid(const RasterView& view) {
  return view_valid(view.data, view.len, view.width, view.height, view.stride);
}

constexpr bool view_valid(const MaskView& view) {
  return view_valid(view.data, view.len, view.width, view.height, view.stride);
}

// The mask view that stands for no plane: its five fields 0. The reserved
// word is never written by the host and never read here.
constexpr bool mask_absent(const MaskView& view) {
  return view.data == nullptr && view.len == 0 && view.width == 0 && view.height == 0 && view.stride == 0;
}

// The bytes a view's rectangle spans, elements of `element_bytes` each.
inline std::optional<ByteRange> view_bytes(const void* data, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t stride, std::uint64_t element_bytes) {
  return element_range(data, view_extent(width, height, stride), element_bytes);
}

inline std::optional<ByteRange> view_bytes(const RasterView& view, std::uint64_t element_bytes) {
  return view_bytes(view.data, view.width, view.height, view.stride, element_bytes);
}

inline std::optional<ByteRange> view_bytes(const MaskView& view) {
  return view_bytes(view.data, view.width, view.height, view.stride, 1);
}

}  // namespace tavelu::support
