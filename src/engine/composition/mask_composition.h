#pragma once
// The linked graph of a masked document without groups or adjustments,
// rebuilt so that every masked layer's chain passes through an apply_mask
// node fed by a mask_source before it is blended.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/graph/graph.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;

struct MaskCompositionInputs {
  const Graph& graph;  // linked
  std::span<const uint64_t> layer_ids;
  std::span<const uint32_t> blend_modes;
  std::span<const uint8_t> opacities;
  std::span<const MaskMetadata> masks;
};

// The rebuilt graph (not linked: its chains now hold mask nodes), validated
// for the layer count and the ids of all masks.
Result<Graph, std::string> build_mask_composition(const MaskCompositionInputs& inputs);

// The adjustment and every group above it up to the root are visible; a path
// of more than 8 groups is not.
bool adjustment_effectively_visible(const Document& document, uint64_t adjustment_id);
// The group and every group above it up to the root are visible, walking at
// most 9 groups.
bool group_effectively_visible(const Document& document, uint64_t group_id);

}  // namespace tavelu::engine
