// The tool state behind ToolTableV1: options, the active contact, the
// stabilizer and the pooled stroke tiles.
#pragma once

#include <cstdint>
#include <optional>

#include "detail/dab.h"
#include "detail/options.h"
#include "detail/stabilizer.h"
#include "tavelu/painting.h"

namespace tavelu::painting::detail {

struct Anchor {
  bool exists = false;
  double x = 0.0;
  double y = 0.0;
  DabParams params;
};

enum class VariationMode : uint8_t { off, unseeded, seeded };

struct Contact {
  uint32_t tool = 0;
  ToolSample latest{};
  Variation variation;
  VariationMode variation_mode = VariationMode::off;
  uint32_t stroke_hash = 0;
  uint32_t dab_counter = 0;
  TipGeometry geometry;
  TipMipChainRef tip;
  TextureTileRef texture;
  Anchor anchor;
  double carried = 0.0;
  float spacing = 0.11f;
  uint32_t symmetry = 0;
  double axis_x = 0.0;
  double axis_y = 0.0;
  MaskView clip_mask{};
  DabTarget target;
  StrokeSettings settings{};
  PressureCurve curve{};
  float minimum_opacity = 0.0f;
  bool pen = false;
  bool erasing = false;
  bool adaptive = false;
};

// The variation hash of dab positions and counters.
uint32_t hash32(uint32_t x);

}  // namespace tavelu::painting::detail

struct ToolState {
  tavelu::painting::detail::OptionValues options;
  std::optional<tavelu::painting::detail::Contact> contact;
  tavelu::painting::detail::Stabilizer stabilizer;
  tavelu::painting::detail::StrokeTileMap tiles;
};

