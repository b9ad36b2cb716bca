#pragma once
// The layer selection (the active layer and the listed ids): its queries,
// setting it, the layers of a group and the check of a new raster order;
// and the layer links, for the layer actions, the canvas state and the panels.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {

struct Document;

// The first index at or after `position` that is the active layer or whose
// id is listed; none past the last raster.
std::optional<uint64_t> next_selected_layer(const Document& document, uint64_t position);
// The ids of the selected layers, bottom to top.
std::vector<uint64_t> collect_selected_layer_ids(const Document& document);
// Among `selected_ids` other than the deleted layer's, the one nearest the
// active index in `layers` (the lower position on a tie); every id must name
// a layer of the list.
std::optional<uint64_t> nearest_selected_layer_id(std::span<const uint64_t> selected_ids,
                                                  std::span<const LayerRecord> layers, uint64_t deleted_index,
                                                  uint64_t active_index);
// The members of the layer's link set, or the layer alone when unlinked.
Result<std::vector<uint64_t>, std::string> linked_layer_ids(std::span<const LayerRecord> layers, uint64_t layer_id);

// Makes 1..16 unique existing layers the selection: the given active id,
// else the current active layer when listed, else the last listed one
// becomes active; with a given active id the paint target returns to the
// layer pixels. No history, no damage.
Result<void, std::string> select_layer_ids(Document& document, std::span<const uint64_t> layer_ids,
                                           std::optional<uint64_t> active_layer_id);

// The raster layers inside the group at any depth, in tree order.
Result<std::vector<uint64_t>, std::string> collect_group_layer_ids(const Document& document, uint64_t group_id);

// Whether the complete new order (bottom first) could be applied: links,
// the permutation itself, the tree and the derived composition. Changes nothing.
Result<void, std::string> check_raster_permutation(const Document& document, std::span<const uint64_t> layer_ids);

}  // namespace tavelu::engine
