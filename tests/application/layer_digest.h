#pragma once
// The SHA-256 of the bottom layer's pixels in hex, to compare a canvas with
// itself before and after undo or redo.

#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <string>

#include "application/session/painting_session.h"
#include "common/hex_digest.h"

namespace tavelu::application::testing {

inline std::string layer_digest(const PaintingSession& session) {
  const auto& pixels = session.document.layers.rasters.at(0).pixels;
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t),
         digest.data());
  return hex_digest_string(digest);
}

}  // namespace tavelu::application::testing
