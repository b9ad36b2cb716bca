#include "common/hex_digest.h"

namespace tavelu {

std::string lower_hex_string(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.resize(bytes.size() * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  return text;
}

std::string hex_digest_string(std::span<const std::uint8_t, 32> digest) { return lower_hex_string(digest); }

}  // namespace tavelu
