#pragma once
// Hexadecimal text: lower-case text of bytes (32-byte digests of state and
// chain hashes, library tokens, packed byte blocks) and the value of a digit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavelu {

// Two lower-case hexadecimal digits per byte, high nibble first.
std::string lower_hex_string(std::span<const std::uint8_t> bytes);

// The bytes of text.size() / 2 pairs of lower-case hexadecimal digits into
// out, which holds that many; false when any character is another one (what
// out then holds is undefined). The text's size must be even.
bool read_lower_hex(std::string_view text, std::uint8_t* out);

// 64 lower-case hexadecimal digits.
std::string hex_digest_string(std::span<const std::uint8_t, 32> digest);

// The value of one hexadecimal digit of either case; -1 for any other byte.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace tavelu
