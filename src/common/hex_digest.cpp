#include "common/hex_digest.h"

namespace tavelu {

std::string hex_digest_string(std::span<const std::uint8_t, 32> digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (std::uint8_t byte : digest) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0F]);
  }
  return text;
}

}  // namespace tavelu
