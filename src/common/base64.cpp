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

}  // namespace tavelu
