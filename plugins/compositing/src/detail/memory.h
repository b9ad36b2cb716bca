// Address ranges for the argument checks: every buffer a kernel reads or
// writes is described as [begin, end) and checked for wrap-around and overlap.
#pragma once

#include <cstdint>
#include <optional>

namespace tavelu::compositing::detail {

struct ByteRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

// The range of `bytes` bytes at `pointer`, or nothing when it wraps the
// address space.
inline std::optional<ByteRange> byte_range(const void* pointer, std::uint64_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(pointer);
  if (bytes > UINTPTR_MAX - begin) {
    return std::nullopt;
  }
  return ByteRange{begin, begin + static_cast<std::uintptr_t>(bytes)};
}

// Empty ranges overlap nothing.
inline bool overlaps(const ByteRange& first, const ByteRange& second) {
  if (first.begin == first.end || second.begin == second.end) {
    return false;
  }
  return first.begin < second.end && second.begin < first.end;
}

template <typename T>
bool overlaps_record(const ByteRange& range, const T* record) {
  return overlaps(range, ByteRange{reinterpret_cast<std::uintptr_t>(record),
                                   reinterpret_cast<std::uintptr_t>(record) + sizeof(T)});
}

inline bool aligned(const void* pointer, std::uintptr_t alignment) {
  return reinterpret_cast<std::uintptr_t>(pointer) % alignment == 0;
}

}  // namespace tavelu::compositing::detail
