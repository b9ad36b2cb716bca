#pragma once
// Size estimates of history entries. They bound the undo side, so they must
// stay exactly as defined here: trimming depends on every byte of them.

#include <cstdint>
#include <vector>

#include "engine/history/document_state.h"

namespace tavelu::engine {

uint64_t composition_estimate(const Composition& composition);
uint64_t metadata_estimate(const MetadataState& state);
uint64_t group_tree_estimate(const GroupTree& tree);
uint64_t layer_records_estimate(const std::vector<LayerRecord>& records);
uint64_t raster_part_cost(const RasterPart& part);
// The whole entry: tiles, mask part, payload, group part and raster part.
uint64_t entry_cost(const DocumentState& state);

}  // namespace tavelu::engine
