#pragma once
// Documents for the planning tests: only their size, layer count, masks,
// selections and document info matter to a plan.

#include <cstdint>
#include <vector>

#include "engine/document/document.h"
#include "engine/masks/mask_state.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::engine::testing {

// A blank document with `layers` rasters in all.
inline Document document_of(uint64_t width, uint64_t height, uint64_t layers = 1) {
  Document document = create_blank_document(width, height);
  while (document.layers.rasters.size() < layers) {
    document.layers.rasters.push_back(Raster{});
    document.layers.records.push_back(LayerRecord{"", std::nullopt, document.layers.next_layer_id++});
  }
  return document;
}

// A uniform raster mask of layer 1 with the given effects.
inline void add_mask(Document& document, uint16_t feather = 0, uint8_t density = 255) {
  MaskMetadata item;
  item.owner = {MaskOwnerKind::kLayer, document.layers.records[0].id};
  item.id = document.masks.state.items.size() + 1;
  item.feather_radius_px = feather;
  item.density = density;
  document.masks.state.items.push_back(item);
  document.masks.state.next_id = item.id + 1;
  MaskPlane plane;
  plane.samples = MaskPlane::Uniform{255};
  plane.id = item.id;
  document.masks.planes.push_back(plane);
}

inline SharedSelectionWire full_selection(uint64_t width, uint64_t height) {
  return encode_selection_wire(width, height, std::vector<uint8_t>(width * height, 255)).value();
}

}  // namespace tavelu::engine::testing
