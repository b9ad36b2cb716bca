// One bit per pixel of a W x H layer, row-major: bit i in byte i / 8 at bit
// i mod 8, all clear at the start.
#pragma once

#include <cstdint>
#include <vector>

namespace tavelu::native_paint::detail {

class PixelBits {
 public:
  explicit PixelBits(std::uint64_t count = 0) : bytes_((count + 7) / 8, 0) {}

  bool test(std::uint64_t i) const { return ((bytes_[i >> 3] >> (i & 7)) & 1) != 0; }
  void set(std::uint64_t i) { bytes_[i >> 3] = static_cast<std::uint8_t>(bytes_[i >> 3] | (1u << (i & 7))); }
  void clear(std::uint64_t i) { bytes_[i >> 3] = static_cast<std::uint8_t>(bytes_[i >> 3] & ~(1u << (i & 7))); }
  void assign(std::uint64_t i, bool on) { on ? set(i) : clear(i); }
  // Whether any bit is set.
  bool any() const {
    for (const std::uint8_t byte : bytes_)
      if (byte != 0) return true;
    return false;
  }
  // Every bit of `other` set here too.
  void merge(const PixelBits& other) {
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(bytes_[i] | other.bytes_[i]);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tavelu::native_paint::detail
