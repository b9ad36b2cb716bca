#include "common/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace tavelu {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest digest{};
  unsigned int length = 0;
  // Fails only when libcrypto cannot allocate, which ends the program anyway.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) std::abort();
  return digest;
}

}  // namespace tavelu
