/*
 * Turns pairs of lower-case hex digits into bytes and bytes back into such text. Decoding takes
 * sixteen characters a step where SSE2 is there and finishes the rest through a lookup table. Both
 * paths gather a mark of bad input and test it after their loop, so no character costs a branch of
 * its own. Both text writers share one encoding loop.
 */
#include "common/hex_digest.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavelu {
namespace {

// The value of a lower-case hex digit, or 0xFF for any other byte.
struct HexTable {
  std::uint8_t value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = 0xFF;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  }
};
constexpr HexTable kHex;

}  // namespace

bool read_lower_hex(std::string_view text_view, std::uint8_t* out) {
  const char* text = text_view.data();
  const std::size_t count = text_view.size() / 2;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen digits at a time: packed planes are read on every state load.
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  // Flipping the top bit maps 0..255 onto -128..127 in the same order, so an offset below 10 stays
  // below 0x80 + 10. '/' minus '0' wraps to 255, is biased to 127 and fails.
  const __m128i digit_limit = _mm_set1_epi8(static_cast<char>(0x80 + 10));
  const __m128i letter_limit = _mm_set1_epi8(static_cast<char>(0x80 + 6));
  __m128i invalid = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * i));
    const __m128i digit = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(chars, _mm_set1_epi8('a'));
    // Unsigned "below" through the signed compare, both sides biased.
    const __m128i is_digit = _mm_cmplt_epi8(_mm_xor_si128(digit, bias), digit_limit);
    const __m128i is_letter = _mm_cmplt_epi8(_mm_xor_si128(letter, bias), letter_limit);
    invalid = _mm_or_si128(invalid, _mm_cmpeq_epi8(_mm_or_si128(is_digit, is_letter), _mm_setzero_si128()));
    const __m128i nibbles = _mm_or_si128(_mm_and_si128(is_digit, digit),
                                         _mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds the high digit in its low byte.
    const __m128i high = _mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4);
    // For "a7" the lane is 0x070A: 0x0A shifted gives 0xA0, the upper byte gives 0x07, together
    // 0xA7. No lane exceeds 0xFF, so the pack cannot saturate.
    const __m128i bytes = _mm_or_si128(high, _mm_srli_epi16(nibbles, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(bytes, bytes));
  }
  if (_mm_movemask_epi8(invalid) != 0) return false;
#endif
  std::uint8_t flags = 0;
  for (; i < count; ++i) {
    const std::uint8_t high = kHex.value[static_cast<unsigned char>(text[2 * i])];
    const std::uint8_t low = kHex.value[static_cast<unsigned char>(text[2 * i + 1])];
    // A digit's value fits in 0x0F, while the table's 0xFF sets the upper four bits for good.
    flags |= static_cast<std::uint8_t>(high | low);
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return (flags & 0xF0) == 0;
}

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
