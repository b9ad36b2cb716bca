#pragma once
// The raster layers of a document with their records, the layer selection,
// the optional group tree and the allocators of layer, group and adjustment
// ids. Records and rasters run bottom first and have the same length.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/document/layer_record.h"
#include "engine/document/raster.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct LayerStack {
  std::vector<LayerRecord> records;
  std::vector<Raster> rasters;
  // The layer painting and pixel edits address.
  uint64_t active = 0;
  // Ids in layer order with the active layer's among them; the active layer
  // alone is stored as the empty list.
  std::vector<uint64_t> selected_ids;
  uint64_t next_layer_id = 2;
  uint64_t next_group_id = 1;  // never 0
  // Kept beside the tree so it survives while no tree is stored.
  uint64_t next_adjustment_id = 0;
  std::optional<GroupTree> groups;
};

}  // namespace tavelu::engine
