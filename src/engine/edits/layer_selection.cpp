#include "engine/edits/layer_selection.h"

#include <algorithm>

#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"

namespace tavelu::engine {
namespace {

std::optional<uint64_t> position_of(std::span<const LayerRecord> layers, uint64_t id) {
  const auto found =
      std::find_if(layers.begin(), layers.end(), [&](const LayerRecord& record) { return record.id == id; });
  if (found == layers.end()) return std::nullopt;
  return static_cast<uint64_t>(found - layers.begin());
}

}  // namespace

std::optional<uint64_t> next_selected_layer(const Document& document, uint64_t position) {
  const auto& selected = document.layers.selected_ids;
  for (uint64_t index = position; index < document.layers.rasters.size(); ++index) {
    if (index == document.layers.active ||
        std::find(selected.begin(), selected.end(), document.layers.records[index].id) != selected.end()) {
      return index;
    }
  }
  return std::nullopt;
}

std::vector<uint64_t> collect_selected_layer_ids(const Document& document) {
  std::vector<uint64_t> ids;
  for (std::optional<uint64_t> index = next_selected_layer(document, 0); index;
       index = next_selected_layer(document, *index + 1)) {
    ids.push_back(document.layers.records[*index].id);
  }
  return ids;
}

std::optional<uint64_t> nearest_selected_layer_id(std::span<const uint64_t> selected_ids,
                                                  std::span<const LayerRecord> layers, uint64_t deleted_index,
                                                  uint64_t active_index) {
  const uint64_t deleted_id = layers[deleted_index].id;
  std::optional<uint64_t> best;
  uint64_t best_position = 0;
  uint64_t best_distance = 0;
  for (uint64_t id : selected_ids) {
    if (id == deleted_id) continue;
    const std::optional<uint64_t> position = position_of(layers, id);
    detail::require(position.has_value(), "assertion failed: a selected id names a layer");
    const uint64_t distance = *position > active_index ? *position - active_index : active_index - *position;
    if (!best || distance < best_distance || (distance == best_distance && *position < best_position)) {
      best = id;
      best_position = *position;
      best_distance = distance;
    }
  }
  return best;
}

Result<std::vector<uint64_t>, std::string> linked_layer_ids(std::span<const LayerRecord> layers, uint64_t layer_id) {
  const std::optional<uint64_t> position = position_of(layers, layer_id);
  if (!position) return fail(std::string(kLayerDoesNotExistMessage));
  TAVELU_TRY(validate_layer_links(layers));
  const LayerRecord& record = layers[*position];
  if (!record.links) return std::vector<uint64_t>{layer_id};
  return record.links->layer_ids;
}

}  // namespace tavelu::engine
