#pragma once
// Small documents of raster owners for the owner tests: layers of chosen
// pixels, raster masks owned by them, a stand-in compositor, and plane
// digests to compare a document with itself across undo and redo.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_digest.h"
#include "engine/composition/derivation.h"
#include "engine/composition_fixtures.h"
#include "engine/document/document.h"

namespace tavelu::engine::fixtures {

// `layers` layers of width x height, layer k (id k) filled with 0xFF0000k0 | k.
inline Document owner_document(uint64_t layers, uint64_t width = 8, uint64_t height = 8) {
  Document document = layered_document(layers, width, height);
  for (uint64_t k = 0; k < layers; ++k)
    document.layers.rasters[k].pixels.assign(width * height, 0xFF000000u | static_cast<uint32_t>(0x10 * (k + 1)));
  document.compositing.backend = std::make_shared<TestBackend>();
  return document;
}

// A mask of the layer with these samples, linked unless told otherwise.
inline uint64_t add_owned_mask(Document& document, uint64_t layer_id, MaskPlane::Samples samples, bool linked = true) {
  const uint64_t id = add_mask(document, {MaskOwnerKind::kLayer, layer_id});
  document.masks.state.items.back().linked = linked;
  document.masks.planes.back().samples = std::move(samples);
  return id;
}

// Derives and installs what the edits above leave stale.
inline void settle(Document& document) {
  auto refreshed = refresh_composition_state(document);
  if (!refreshed.ok()) ADD_FAILURE() << refreshed.error();
}

inline std::string digest_of(const void* data, size_t bytes) {
  std::array<uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(static_cast<const unsigned char*>(data), bytes, digest.data());
  return hex_digest_string(digest);
}

// Every raster plane and every mask's samples, in order.
inline std::vector<std::string> plane_digests(const Document& document) {
  std::vector<std::string> out;
  for (const Raster& raster : document.layers.rasters)
    out.push_back(digest_of(raster.pixels.data(), raster.pixels.size() * sizeof(uint32_t)));
  for (const MaskPlane& plane : document.masks.planes) {
    if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples)) {
      out.push_back("uniform " + std::to_string(uniform->value));
    } else {
      const auto& samples = std::get<MaskPlane::Explicit>(plane.samples);
      out.push_back(digest_of(samples.data(), samples.size()));
    }
  }
  return out;
}

inline std::vector<uint32_t> filled(const Document& document, uint32_t pixel) {
  return std::vector<uint32_t>(document.pixel_count(), pixel);
}

}  // namespace tavelu::engine::fixtures
