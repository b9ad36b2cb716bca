#include "common/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace tavelu {

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  const std::size_t text_length = (bytes.size() + 2) / 3 * 4;
  // EVP_EncodeBlock writes a NUL after its output: one byte of slack, which the
  // next chunk overwrites and the final resize drops.
  std::string text(text_length + 1, '\0');
  // It also takes an int length, so large inputs go through in whole
  // three-byte groups.
  constexpr std::size_t chunk_bytes = 3 * (std::size_t{1} << 24);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += chunk_bytes) {
    const std::size_t length = std::min(chunk_bytes, bytes.size() - offset);
    written += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                        bytes.data() + offset, static_cast<int>(length)));
  }
  text.resize(text_length);
  return text;
}

namespace {

// 0..63 for a letter of the alphabet, -1 otherwise.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_canonical_base64(std::string_view text, std::size_t max_length) {
  if (text.size() > max_length || text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t group = 0; group < text.size(); group += 4) {
    const bool last = group + 4 == text.size();
    const int c0 = base64_value(text[group]);
    const int c1 = base64_value(text[group + 1]);
    if (c0 < 0 || c1 < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(c0 << 2 | c1 >> 4));
    if (text[group + 2] == '=') {
      if (!last || text[group + 3] != '=' || (c1 & 0x0F) != 0) return std::nullopt;
      break;
    }
    const int c2 = base64_value(text[group + 2]);
    if (c2 < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>((c1 & 0x0F) << 4 | c2 >> 2));
    if (text[group + 3] == '=') {
      if (!last || (c2 & 0x03) != 0) return std::nullopt;
      break;
    }
    const int c3 = base64_value(text[group + 3]);
    if (c3 < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>((c2 & 0x03) << 6 | c3));
  }
  return bytes;
}

}  // namespace tavelu
