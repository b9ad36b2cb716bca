#pragma once
// The packed selection plane: the A8 coverage, its raw DEFLATE stream (level 1)
// as lower-case hex, and its size. Made once, then shared read-only; the hex
// text feeds replay and state hashes, so its bytes must never vary.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/detail/uninitialized_allocator.h"

namespace tavelu::engine {

// A coverage plane. Made without clearing: `SelectionCoverage(n, 0)` for
// zeros. Plain byte vectors convert to and from it by copying.
struct SelectionCoverage : std::vector<uint8_t, UninitializedAllocator<uint8_t>> {
  using Bytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;
  using Bytes::Bytes;
  SelectionCoverage() = default;
  SelectionCoverage(const std::vector<uint8_t>& plain) : Bytes(plain.begin(), plain.end()) {}
  operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

  friend bool operator==(const SelectionCoverage& a, const SelectionCoverage& b) {
    return static_cast<const Bytes&>(a) == static_cast<const Bytes&>(b);
  }
  friend bool operator==(const SelectionCoverage& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
};

struct SelectionWire {
  SelectionCoverage coverage;  // width * height bytes, row-major
  std::string deflate_hex;
  uint64_t width = 0;
  uint64_t height = 0;

  bool operator==(const SelectionWire&) const = default;
};

using SharedSelectionWire = std::shared_ptr<const SelectionWire>;

inline constexpr uint64_t kSelectionMaxSide = 4096;
inline constexpr uint64_t kSelectionMaxCompressedBytes = 131072;

// Takes the coverage over. Fails with "Invalid selection dimensions or coverage
// length" or "Selection exceeds the compressed metadata limit".
Result<SharedSelectionWire, std::string> encode_selection_wire(uint64_t width, uint64_t height,
                                                               SelectionCoverage coverage);

// The plane of a packed text, which it takes over: sides 1..4096 and an even
// text of at most 262144 characters ("Invalid or oversized selection
// metadata"), lower-case hex digits ("Invalid selection encoding"), one raw
// DEFLATE stream ("deflate decompression error") of exactly width x height
// bytes with nothing after it ("Invalid selection payload length"). The sizes
// are checked before anything is allocated.
Result<SharedSelectionWire, std::string> decode_selection_wire(uint64_t width, uint64_t height, std::string deflate_hex);

}  // namespace tavelu::engine
