// The same bytes behind two sources: all at once, and in pieces whose sizes
// the input itself chooses, so a reader's result must not depend on how its
// source hands the bytes over. Both know their size, as an opened file does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "application/files/byte_source.h"

namespace tavelu::fuzz {

class TrickleSource final : public application::ByteSource {
 public:
  TrickleSource(std::span<const std::uint8_t> bytes, std::uint8_t seed) : bytes_(bytes), seed_(seed) {}

  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override {
    // 1 to 64 bytes, or all that is asked for when the seed's low bit says so.
    seed_ = static_cast<std::uint8_t>(seed_ * 73 + 41);
    const std::size_t piece = (seed_ & 1) ? buffer.size() : std::size_t{1} + (seed_ >> 2);
    const std::size_t n = std::min({buffer.size(), piece, bytes_.size() - at_});
    if (n > 0) std::memcpy(buffer.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  Result<void, IoError> rewind() override {
    at_ = 0;
    return {};
  }
  // As a file does: the readers check headers against it.
  std::optional<std::uint64_t> size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::uint8_t seed_;
};

}  // namespace tavelu::fuzz
