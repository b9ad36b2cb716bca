/*
 * Turns layer and mask ids into positions or plane pointers within the document's lists; an absent
 * id gives nullopt or null, which callers must test before use.
 */
#include "engine/transform/owner_lookup.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/edits/candidate_layers.h"

namespace tavelu::engine {

std::optional<uint64_t> raster_index_of(const Document& document, uint64_t layer_id) {
  return layer_index_of(document, layer_id);
}

std::optional<uint64_t> mask_metadata_index(const Document& document, uint64_t mask_id) {
  const auto& items = document.masks.state.items;
  const auto found = std::find_if(items.begin(), items.end(), [&](const MaskMetadata& m) { return m.id == mask_id; });
  if (found == items.end()) return std::nullopt;
  return static_cast<uint64_t>(found - items.begin());
}

// The pointer aims into the document's own plane list, so it holds only until that list grows or
// is rebuilt.
const MaskPlane* find_mask_plane(const Document& document, uint64_t mask_id) {
  const auto& planes = document.masks.planes;
  const auto found = std::find_if(planes.begin(), planes.end(), [&](const MaskPlane& p) { return p.id == mask_id; });
  return found == planes.end() ? nullptr : &*found;
}

std::optional<MaskPosition> linked_mask_of(const Document& document, uint64_t layer_id) {
  const auto& items = document.masks.state.items;
  for (uint64_t i = 0; i < items.size(); ++i) {
    // Owner kind and id are compared together, so a group that happens to have the same id number
    // does not count.
    if (items[i].owner == MaskOwner{MaskOwnerKind::kLayer, layer_id} && items[i].linked)
      return MaskPosition{i, items[i].id};
  }
  return std::nullopt;
}

}  // namespace tavelu::engine
