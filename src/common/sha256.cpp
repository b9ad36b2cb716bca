#include "common/sha256.h"

#include <openssl/sha.h>

#include "common/hex_digest.h"

namespace tavelu {

std::array<std::uint8_t, 32> sha256_digest(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return digest;
}

std::string sha256_hex(std::string_view bytes) { return hex_digest_string(sha256_digest(bytes)); }

}  // namespace tavelu
