/*
 * Walks UTF-8 text code point by code point to find white space and control characters.
 * decode_utf8_at does the stepping, and the trimming, splitting and searching functions put its
 * code points to the two classifiers. Bytes are not validated here, so that has to happen before.
 * Trimmed and split results are views into the caller's text, which has to outlive them.
 */
#include "common/unicode_text.h"

namespace tavelu {

std::size_t decode_utf8_at(std::string_view text, std::size_t index, std::uint32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[index]);
  // The lead byte alone decides the length: E3 80 80 has length 3 and builds up 3, then 0xC0, then
  // 0x3000.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (index + length > text.size()) length = 1;
  code_point = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
  for (std::size_t k = 1; k < length; ++k)
    code_point = code_point << 6 | (static_cast<unsigned char>(text[index + k]) & 0x3Fu);
  return length;
}

bool is_unicode_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control_code_point(std::uint32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::uint32_t c;
    const std::size_t length = decode_utf8_at(text, begin, c);
    if (!is_unicode_white_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the lead byte of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::uint32_t c;
    decode_utf8_at(text, start, c);
    if (!is_unicode_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_unicode_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t c;
    const std::size_t length = decode_utf8_at(text, at, c);
    if (is_unicode_white_space(c)) {
      // Between two adjacent spaces start equals at, so no empty word is added.
      if (at > start) words.push_back(text.substr(start, at - start));
      start = at + length;
    }
    at += length;
  }
  if (text.size() > start) words.push_back(text.substr(start));
  return words;
}

bool is_blank_text(std::string_view text) { return trim_unicode_white_space(text).empty(); }

bool has_control_code_point(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c;
    // Steps over whole code points because a trailing byte can look like a control: U+00C0 is C3
    // 80, and 0x80 alone would count as one.
    i += decode_utf8_at(text, i, c);
    if (is_control_code_point(c)) return true;
  }
  return false;
}

}  // namespace tavelu
