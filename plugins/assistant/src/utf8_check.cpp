/*
 * Walks the bytes one sequence at a time and describes the first fault it meets. The lead byte
 * fixes the width and the range of the second byte; later bytes need only be continuations.
 */
#include "utf8_check.h"

#include <cstddef>
#include <cstdint>

namespace tavelu::assistant {

namespace {

bool continuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// The lead byte's sequence length; 0 for a byte that cannot lead.
std::size_t sequence_width(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range for the lead: overlong forms, surrogates and
// values above U+10FFFF are refused there.
bool second_fits(std::uint8_t lead, std::uint8_t second) {
  if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
  if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
  if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
  return continuation(second);
}

std::string invalid(std::size_t length, std::size_t index) {
  return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " + std::to_string(index);
}

}  // namespace

std::optional<std::string> utf8_fault(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = at(i);
    const std::size_t width = sequence_width(lead);
    if (width == 0) return invalid(1, i);
    for (std::size_t k = 1; k < width; ++k) {
      // Reached only when all the bytes present fit, so a bad byte is reported ahead of a cut-off
      // end.
      if (i + k >= bytes.size()) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      const bool fits = k == 1 ? second_fits(lead, at(i + k)) : continuation(at(i + k));
      // `k` counts the bytes that fitted: E2 82 41 fails at k = 2 and gives "2 bytes from index
      // 0".
      if (!fits) return invalid(k, i);
    }
    i += width;
  }
  return std::nullopt;
}

}  // namespace tavelu::assistant
