#include "detail/utf8.h"

#include <cstddef>
#include <cstdint>

namespace tavelu::native_paint::detail {
namespace {

bool continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The bytes a sequence starting with `lead` takes; 0 for a byte no sequence starts with.
std::size_t sequence_width(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The range the second byte must lie in; it excludes overlong forms,
// surrogates and code points above U+10FFFF.
bool second_byte_fits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return continuation(second);
  }
}

}  // namespace

std::string utf8_fault(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    const std::size_t width = sequence_width(bytes[at]);
    const auto invalid = [&](std::size_t length) {
      return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " + std::to_string(at);
    };
    if (width == 0) return invalid(1);
    for (std::size_t k = 1; k < width; ++k) {
      if (at + k >= size) return "incomplete utf-8 byte sequence from index " + std::to_string(at);
      const bool fits = k == 1 ? second_byte_fits(bytes[at], bytes[at + 1]) : continuation(bytes[at + k]);
      if (!fits) return invalid(k);
    }
    at += width;
  }
  return {};
}

}  // namespace tavelu::native_paint::detail
