#pragma once
// SHA-256 digests of every raster plane and every mask's samples of a
// document, in order, to compare it with itself across undo and redo; and
// the pixel and mask sample at a point.

#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/hex_digest.h"
#include "engine/document/document.h"

namespace tavelu::application::testing {

inline std::string sha256_hex(const void* data, std::size_t bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> out{};
  SHA256(static_cast<const unsigned char*>(data), bytes, out.data());
  return hex_digest_string(out);
}

inline std::vector<std::string> plane_digests(const engine::Document& document) {
  std::vector<std::string> out;
  for (const engine::Raster& raster : document.layers.rasters)
    out.push_back(sha256_hex(raster.pixels.data(), raster.pixels.size() * sizeof(std::uint32_t)));
  for (const engine::MaskPlane& plane : document.masks.planes) {
    if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) {
      out.push_back("uniform " + std::to_string(uniform->value));
    } else {
      const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
      out.push_back(sha256_hex(samples.data(), samples.size()));
    }
  }
  return out;
}

inline std::uint32_t pixel_at(const engine::Document& document, std::size_t raster, std::uint64_t x, std::uint64_t y) {
  return document.layers.rasters.at(raster).pixels.at(y * document.width + x);
}

// The mask's sample; a uniform mask gives its value everywhere.
inline std::uint8_t mask_at(const engine::Document& document, std::size_t plane, std::uint64_t x, std::uint64_t y) {
  const auto& samples = document.masks.planes.at(plane).samples;
  if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&samples)) return uniform->value;
  return std::get<engine::MaskPlane::Explicit>(samples).at(y * document.width + x);
}

}  // namespace tavelu::application::testing
