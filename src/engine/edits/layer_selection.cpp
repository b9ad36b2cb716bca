/*
 * Answers which layers are selected, nearest, linked or inside a group, sets the selection, and
 * tries out a new raster order. A layer counts as selected if it sits at the active index or its
 * id is listed, so the queries walk positions and test both. Callers mostly pass ids, which are
 * resolved to positions in the current list by search. Only select_layer_ids writes to the
 * document, and it does so after its checks have passed.
 */
#include "engine/edits/layer_selection.h"

#include <algorithm>

#include "engine/composition/derivation.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

std::optional<uint64_t> position_of(std::span<const LayerRecord> layers, uint64_t id) {
  const auto found =
      std::find_if(layers.begin(), layers.end(), [&](const LayerRecord& record) { return record.id == id; });
  if (found == layers.end()) return std::nullopt;
  return static_cast<uint64_t>(found - layers.begin());
}

bool contains(std::span<const uint64_t> ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

std::optional<uint64_t> next_selected_layer(const Document& document, uint64_t position) {
  const auto& selected = document.layers.selected_ids;
  // Starting at or past the raster count gives none, which is what ends the loop in
  // collect_selected_layer_ids.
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
  // Resuming one past the last hit visits each position once, so an active layer that is also
  // listed is collected once. With three layers, layer 2 active and layers 0 and 2 listed, the
  // hits are 0 and 2, then the search from 3 ends.
  for (std::optional<uint64_t> index = next_selected_layer(document, 0); index;
       index = next_selected_layer(document, *index + 1)) {
    ids.push_back(document.layers.records[*index].id);
  }
  return ids;
}

// The list must still contain the layer being deleted, since its id is read from it. The result is
// none when no other id is selected.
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
    // Positions are unsigned, so the smaller is taken from the larger; a plain difference could
    // wrap to a huge distance.
    const uint64_t distance = *position > active_index ? *position - active_index : active_index - *position;
    // With active index 3 and candidates at 5 and 1, both distances are 2 and position 1 wins,
    // whatever the order of the ids.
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
  // Links are validated across the whole list before the member list of this one layer is handed
  // out.
  TAVELU_TRY(validate_layer_links(layers));
  const LayerRecord& record = layers[*position];
  if (!record.links) return std::vector<uint64_t>{layer_id};
  return record.links->layer_ids;
}

Result<void, std::string> select_layer_ids(Document& document, std::span<const uint64_t> layer_ids,
                                           std::optional<uint64_t> active_layer_id) {
  const auto rule = [] { return fail(std::string("Select between one and sixteen unique existing layer IDs")); };
  // Ruling out empty lists here is what allows reading the active record and the last listed id
  // below.
  if (layer_ids.empty() || layer_ids.size() > 16 || document.layers.rasters.empty()) return rule();
  for (uint64_t k = 0; k < layer_ids.size(); ++k) {
    // Each id is compared with those before it, so 4, 7, 4 fails at the third entry.
    if (!layer_index_of(document, layer_ids[k]) || contains(layer_ids.subspan(0, k), layer_ids[k])) return rule();
  }
  const uint64_t current = document.layers.records[document.layers.active].id;
  // If layer 7 is active and no active id is given, the list 4, 7 keeps 7 and the list 4, 9 makes
  // 9 active. Only an explicitly given id can therefore fail the next check.
  const uint64_t active = active_layer_id ? *active_layer_id : contains(layer_ids, current) ? current : layer_ids.back();
  if (!contains(layer_ids, active)) return fail(std::string("The active layer must belong to the layer selection"));
  document.layers.active = *layer_index_of(document, active);
  if (active_layer_id) document.masks.state.target = PaintTarget{};
  document.layers.selected_ids.assign(layer_ids.begin(), layer_ids.end());
  // Runs last, so that it sees both the new active index and the new ids.
  normalize_selected_layer_ids(document);
  return {};
}

Result<std::vector<uint64_t>, std::string> collect_group_layer_ids(const Document& document, uint64_t group_id) {
  if (!document.layers.groups) return fail(std::string("Group does not exist"));
  std::vector<uint64_t> ids;
  TAVELU_TRY(collect_item_layer_ids(*document.layers.groups, group_id, GroupItemKind::kGroup, ids, 0));
  return ids;
}

Result<void, std::string> check_raster_permutation(const Document& document, std::span<const uint64_t> layer_ids) {
  TAVELU_TRY(validate_layer_links(document.layers.records));
  // Equal length, known ids and no repeats together make a permutation. For three layers, 2, 2, 1
  // has the right length but fails at its second entry.
  if (layer_ids.size() != document.layers.rasters.size()) return fail(std::string("Invalid raster permutation"));
  for (uint64_t k = 0; k < layer_ids.size(); ++k) {
    if (!layer_index_of(document, layer_ids[k]) || contains(layer_ids.subspan(0, k), layer_ids[k])) {
      return fail(std::string("Invalid raster permutation"));
    }
  }
  // With neither groups nor masks, the check ends here and no composition is derived.
  if (!document.layers.groups && document.masks.state.items.empty()) return {};
  // Stays empty when the document has masks but no groups; the derivation then runs without a
  // tree.
  std::optional<GroupTree> tree;
  if (document.layers.groups) {
    auto moved = move_rasters_in_tree(effective_group_tree(document), layer_ids);
    if (!moved.ok()) return fail(std::move(moved).error());
    tree = std::move(moved).value();
  }
  std::vector<LayerRecord> records;
  // Records are copied in the new order, and the modes, opacities and graph below are built from
  // this list so that they all agree on positions.
  for (uint64_t id : layer_ids) records.push_back(document.layers.records[*layer_index_of(document, id)]);
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, records);
  const std::vector<uint8_t> opacities = opacities_for_layer_list(document, records);
  auto graph = relink_graph_for_layers(document, records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  auto state = derive_composition_state(document, {graph.value(), tree, records, modes, opacities,
                                                   document.layers.next_group_id, document.masks.state, true});
  // Only success or failure matters; the derived state is dropped.
  if (!state.ok()) return fail(std::move(state).error());
  return {};
}

}  // namespace tavelu::engine
