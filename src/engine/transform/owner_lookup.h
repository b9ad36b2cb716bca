#pragma once
// Finding the records an owner names: a raster by layer id, a raster mask by
// id (metadata and plane), and the linked mask of a layer.

#include <cstdint>
#include <optional>

#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;

// Where a mask's metadata and plane stand in their lists.
struct MaskPosition {
  uint64_t index = 0;  // metadata order
  uint64_t id = 0;
};

std::optional<uint64_t> raster_index_of(const Document& document, uint64_t layer_id);
std::optional<uint64_t> mask_metadata_index(const Document& document, uint64_t mask_id);
// The plane of the mask with this id, wherever it stands among the planes.
const MaskPlane* find_mask_plane(const Document& document, uint64_t mask_id);
// The first mask in mask order that the layer owns and that is linked.
std::optional<MaskPosition> linked_mask_of(const Document& document, uint64_t layer_id);

}  // namespace tavelu::engine
