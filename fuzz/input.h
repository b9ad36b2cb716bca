// Reading a fuzz input as a stream of little-endian fields. Past the end
// every field reads as zero, so any input decodes to something.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace tavelu::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t remaining() const { return size_ - at_; }
  bool empty() const { return at_ >= size_; }

  // Any trivially copyable record, byte for byte: floats take any bits,
  // NaN and infinities included.
  template <typename T>
  T take() {
    T value{};
    std::uint8_t bytes[sizeof(T)] = {};
    const std::size_t n = std::min(sizeof(T), remaining());
    if (n > 0) std::memcpy(bytes, data_ + at_, n);
    at_ += n;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // A value in [0, bound) (0 when bound is 0).
  std::uint32_t below(std::uint32_t bound) { return bound == 0 ? 0 : take<std::uint8_t>() % bound; }

  // The next n bytes (fewer at the end).
  std::span<const std::uint8_t> bytes(std::size_t n) {
    n = std::min(n, remaining());
    std::span<const std::uint8_t> out(data_ + at_, n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken property is a finding like a crash: report it and stop.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) broken(what);
}

}  // namespace tavelu::fuzz
