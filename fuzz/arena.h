// One arena of bytes with a known fill from which the kernel targets cut
// every view and buffer of a call at chosen offsets, so that views overlap,
// misalign and claim sizes as a host's bad records would. Lengths never
// reach past the arena, which ends where its allocation does, so a kernel
// reading beyond a view's length is caught. After each call: a failure left
// the arena as it was, a success wrote nothing outside the destination's
// bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "input.h"
#include "tavelu/abi.h"

namespace tavelu::fuzz {

// A placement offset: mostly near the origin, now and then any 32-bit value.
inline std::int32_t small_offset(Input& in) {
  return in.below(8) == 0 ? in.take<std::int32_t>() : static_cast<std::int32_t>(in.take<std::int8_t>());
}

class Arena {
 public:
  static constexpr std::size_t kBytes = 1 << 15;

  // 64-byte aligned; the allocation ends with the arena.
  explicit Arena(Input& in) : base_(static_cast<std::uint8_t*>(::operator new(kBytes, std::align_val_t{64}))) {
    const auto seed = in.bytes(64);
    for (std::size_t i = 0; i < kBytes; ++i)
      base_[i] = seed.empty() ? static_cast<std::uint8_t>(i * 131) : static_cast<std::uint8_t>(seed[i % seed.size()] + i / seed.size());
  }

  std::uint8_t* begin() { return base_; }
  std::uint8_t* end() { return base_ + kBytes; }

  // An address in the arena: mostly aligned to `alignment`, sometimes not.
  std::uint8_t* address(Input& in, std::uint32_t alignment) {
    std::uint64_t offset = in.take<std::uint16_t>() % kBytes;
    if (in.below(8) != 0) offset -= offset % alignment;
    return base_ + offset;
  }

  // Elements from p to the arena's end, at most `limit`.
  std::uint64_t room(const void* p, std::uint64_t element, std::uint64_t limit) const {
    const auto left = static_cast<std::uint64_t>(base_ + kBytes - static_cast<const std::uint8_t*>(p));
    return std::min(left / element, limit);
  }

  // A plane's geometry: small sizes most of the time, any 32-bit values now
  // and then; the length fits the arena.
  struct Plane {
    void* data;
    std::uint64_t len;
    std::uint32_t width, height, stride;
  };
  Plane plane(Input& in, std::uint64_t element) {
    Plane p{};
    const std::uint32_t kind = in.below(16);
    if (kind == 0) return p;  // the empty record
    p.data = address(in, element == 1 ? 1 : 4);
    if (kind == 1) {
      p.width = in.take<std::uint32_t>();
      p.height = in.take<std::uint32_t>();
      p.stride = in.take<std::uint32_t>();
    } else {
      p.width = 1 + in.below(48);
      p.height = 1 + in.below(48);
      p.stride = p.width + (in.below(4) == 0 ? in.below(8) : 0);
    }
    const std::uint64_t extent = std::uint64_t{p.height - 1} * p.stride + p.width;
    p.len = room(p.data, element, in.below(8) == 0 ? in.take<std::uint32_t>() : extent);
    if (kind == 2) p.data = nullptr;
    return p;
  }

  RasterView raster(Input& in, std::uint64_t element) {
    const Plane p = plane(in, element);
    RasterView v{p.data, p.len, p.width, p.height, p.stride, 0, 0, 0};
    if (in.below(8) == 0) {
      v.x = in.below(4) == 0 ? in.take<std::uint32_t>() : in.below(16);
      v.y = in.below(4) == 0 ? in.take<std::uint32_t>() : in.below(16);
    }
    return v;
  }

  MaskView mask(Input& in) {
    const Plane p = plane(in, 1);
    return MaskView{static_cast<const std::uint8_t*>(p.data), p.len, p.width, p.height, p.stride, 0};
  }

  // A byte output in the arena and its length (often a plane's area).
  std::uint8_t* out(Input& in, std::uint64_t& length, std::uint32_t width = 0, std::uint32_t height = 0) {
    std::uint8_t* p = address(in, 1);
    const std::uint64_t wanted = in.below(4) != 0 && width != 0 ? std::uint64_t{width} * height : in.take<std::uint16_t>();
    length = room(p, 1, wanted);
    return p;
  }

  void snapshot() { before_.assign(base_, base_ + kBytes); }

  // Runs one entry on the arena's current bytes and checks what it wrote.
  template <typename Call>
  void run(Call&& call, const void* destination, std::uint64_t destination_bytes) {
    snapshot();
    verify(call(), destination, destination_bytes);
  }

  // After a call that answered `status` with the destination bytes [p, p + n).
  void verify(std::uint32_t status, const void* p, std::uint64_t n) const {
    if (status != TAVELU_OK) {
      check(std::memcmp(before_.data(), base_, kBytes) == 0, "a failed entry writes nothing");
      return;
    }
    const auto* d = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < kBytes; ++i) {
      const bool inside = d != nullptr && base_ + i >= d && base_ + i < d + n;
      if (!inside && base_[i] != before_[i]) broken("an entry wrote outside its destination");
    }
  }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { ::operator delete(p, std::align_val_t{64}); }
  };
  std::uint8_t* base_;
  std::unique_ptr<std::uint8_t, Free> owner_{base_};
  std::vector<std::uint8_t> before_;
};

}  // namespace tavelu::fuzz
