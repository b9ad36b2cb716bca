#pragma once
// A built-in session for the geometry actions: a document whose layers hold
// content inside a known box, raster masks (one explicit, one uniform),
// both selection planes and a PNG density, with digests of everything a
// geometry edit must change together and undo must restore.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_session.h"
#include "engine/composition/derivation.h"
#include "engine/masks/mask_state.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application::testing {

// Deterministic bytes, one generator per plane.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ ^ (state_ >> 15);
  }

 private:
  std::uint32_t state_;
};

// Where content sits: x in [left, right), y in [top, bottom).
struct ContentBox {
  std::uint64_t left = 0, top = 0, right = 0, bottom = 0;
};

class GeometrySession : public BuiltinSession {
 public:
  GeometrySession(std::uint64_t width, std::uint64_t height) : BuiltinSession(width, height) {}

  // Two layers of varied pixels (alpha 128..255) inside the box, transparent
  // outside; with masks an explicit one (samples 128..255) on the first and a
  // uniform one on the second; both selections of random coverage.
  void furnish(const ContentBox& box, bool masks) {
    grow_to(2);
    engine::Document& d = document();
    for (std::size_t layer = 0; layer < 2; ++layer) {
      Noise noise(static_cast<std::uint32_t>(layer) + 1);
      auto& pixels = d.layers.rasters[layer].pixels;
      for (std::uint64_t y = box.top; y < box.bottom; ++y)
        for (std::uint64_t x = box.left; x < box.right; ++x) {
          const std::uint32_t bits = noise.next();
          pixels[y * d.width + x] = ((128u + (bits >> 25)) << 24) | (bits & 0xFFFFFFu);
        }
    }
    if (masks) {
      Noise noise(7);
      std::vector<std::uint8_t> samples(d.width * d.height);
      for (std::uint8_t& sample : samples) sample = static_cast<std::uint8_t>(128 + (noise.next() >> 25));
      add_mask(d.layers.records[0].id, samples);
      add_mask(d.layers.records[1].id, engine::MaskPlane::Uniform{200});
    }
    d.selection.current = random_selection(11);
    d.selection.previous = random_selection(12);
    engine::mark_document_fully_damaged(d);
  }

  std::uint64_t add_mask(std::uint64_t layer_id, engine::MaskPlane::Samples samples, std::uint16_t feather = 0) {
    engine::Document& d = document();
    engine::MaskMetadata item =
        engine::allocate_mask_metadata(d.masks.state, {engine::MaskOwnerKind::kLayer, layer_id});
    item.feather_radius_px = feather;
    d.masks.state.items.push_back(item);
    engine::MaskPlane plane;
    plane.samples = std::move(samples);
    plane.id = item.id;
    d.masks.planes.push_back(std::move(plane));
    auto refreshed = engine::refresh_composition_state(d);
    EXPECT_TRUE(refreshed.ok()) << refreshed.error();
    return item.id;
  }

  engine::SharedSelectionWire random_selection(std::uint32_t seed) const {
    const engine::Document& d = session.document;
    Noise noise(seed);
    std::vector<std::uint8_t> coverage(d.width * d.height);
    for (std::uint8_t& sample : coverage) sample = static_cast<std::uint8_t>(noise.next() >> 24);
    return engine::encode_selection_wire(d.width, d.height, std::move(coverage)).value();
  }

  // The mask's samples, a uniform one expanded to the canvas.
  std::vector<std::uint8_t> mask_samples(std::size_t index) const {
    const engine::Document& d = session.document;
    const auto& samples = d.masks.planes[index].samples;
    if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&samples))
      return std::vector<std::uint8_t>(d.width * d.height, uniform->value);
    return std::get<engine::MaskPlane::Explicit>(samples);
  }

  // Size, every plane, mask and selection, and the document info.
  std::string geometry_digest() const {
    const engine::Document& d = session.document;
    std::ostringstream text;
    text << d.width << "x" << d.height << "\n";
    for (const engine::Raster& raster : d.layers.rasters) text << pixels_digest(raster.pixels) << "\n";
    for (const engine::MaskPlane& plane : d.masks.planes) {
      if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) {
        text << "uniform " << int{uniform->value} << "\n";
      } else {
        const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
        text << sha256_hex(samples.data(), samples.size()) << "\n";
      }
    }
    for (const engine::SharedSelectionWire& selection : {d.selection.current, d.selection.previous}) {
      if (!selection) {
        text << "no selection\n";
        continue;
      }
      text << selection->width << "x" << selection->height << " "
           << sha256_hex(selection->coverage.data(), selection->coverage.size()) << " "
           << sha256_hex(selection->deflate_hex.data(), selection->deflate_hex.size()) << "\n";
    }
    const engine::DocumentInfo& info = d.document_info;
    text << info.resolution_ppi << " " << info.resolution_explicit << " " << info.initial_background;
    if (info.png_density)
      text << " " << info.png_density->xppu << " " << info.png_density->yppu << " "
           << static_cast<int>(info.png_density->unit);
    const std::string digest_text = text.str();
    return sha256_hex(digest_text.data(), digest_text.size());
  }

  std::uint64_t undo_steps() const { return session.document.history.undo.count; }
};

}  // namespace tavelu::application::testing
