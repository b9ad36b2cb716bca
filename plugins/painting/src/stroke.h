// The tool state behind ToolTableV1: options, the active contact, the
// stabilizer and the pooled stroke tiles.
#pragma once

#include <cstdint>
#include <optional>

#include "input.h"
#include "options.h"
#include "raster.h"
#include "tavelu/painting.h"

namespace tavelu::painting {

// Holds what a stroke needs between events: ToolState lives across contacts, while the optional
// Contact exists from pen down to its end. The contact takes its tool settings at the start, and
// its anchor and carried distance let the next event continue the dab spacing.
struct Anchor {
  bool exists = false;
  double x = 0.0;
  double y = 0.0;
  DabParams params;
};

// A varied stroke starts unseeded and becomes seeded at its first visible dab.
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
  // Path length left over since the last dab, counted towards the next one.
  double carried = 0.0;
  float spacing = 0.11f;
  uint32_t symmetry = 0;
  double axis_x = 0.0;
  double axis_y = 0.0;
  // The target points at this copy, so the contact must not move while it is in use.
  MaskView clip_mask{};
  DabTarget target;
  StrokeSettings settings{};
  PressureCurve curve{};
  float minimum_opacity = 0.0f;
  bool pen = false;
  bool erasing = false;
  bool adaptive = false;
};

}  // namespace tavelu::painting

struct ToolState {
  tavelu::painting::OptionValues options;
  std::optional<tavelu::painting::Contact> contact;
  tavelu::painting::Stabilizer stabilizer;
  tavelu::painting::StrokeTileMap tiles;
};

namespace tavelu::painting {

ToolState* create_tool_state();
void destroy_tool_state(ToolState* state);
int32_t handle_tool_event(ToolState* state, uint32_t tool, const ToolSample* sample,
                          const StrokeSettings* settings, const ToolHostTable* host,
                          ToolEventResult* result);
uint32_t normalize_tool_options(ToolState* state, const ToolOptions* options);

uint32_t hash32(uint32_t x);

}  // namespace tavelu::painting
