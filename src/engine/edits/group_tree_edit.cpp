/*
 * Validates a complete new group tree or layer order, builds whatever depends on the order as a
 * separate candidate, and commits it once no check is left that could refuse. The candidate step
 * reads the document without changing it; the commit step moves storage, records, tree, active
 * index, selection and graph inside one structural edit. Both steps share a permutation whose
 * entry j is the current position of new layer j. When the document has a tree, a plain reorder is
 * turned into a tree edit, so the flattened tree decides the final order.
 */
#include "engine/edits/group_tree_edit.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

// An empty permutation counts as identity, and {0, 2, 1} stops at j = 1. The commit also asks
// this, to leave storage unmoved when only the tree changes.
bool is_identity(const std::vector<uint64_t>& permutation) {
  for (uint64_t j = 0; j < permutation.size(); ++j) {
    if (permutation[j] != j) return false;
  }
  return true;
}

// The layer list in a new order, with storage, tree, graph and composition.
struct Reordered {
  std::vector<LayerRecord> records;
  std::vector<uint64_t> permutation;  // entry j: the current position of new layer j
  Graph graph;
  CompositionState state;
};

// Each id must name an existing layer, because its lookup is dereferenced directly; both callers
// test that first. With ids 5, 7, 9 at positions 0, 1, 2, the order {9, 5, 7} gives the
// permutation {2, 0, 1}.
Result<Reordered, std::string> reorder_candidate(const Document& document, std::span<const uint64_t> layer_ids,
                                                 const std::optional<GroupTree>& tree, uint64_t next_group_id) {
  Reordered reordered;
  for (uint64_t id : layer_ids) {
    const std::optional<uint64_t> index = layer_index_of(document, id);
    reordered.permutation.push_back(*index);
    reordered.records.push_back(document.layers.records[*index]);
  }
  // Links are carried first, since the graph and the composition below are both derived from these
  // records.
  TAVELU_TRY(carry_layer_links(document.layers.records, reordered.records));
  auto graph = relink_graph_for_layers(document, reordered.records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  reordered.graph = std::move(graph).value();
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, reordered.records);
  const std::vector<uint8_t> opacities = opacities_for_layer_list(document, reordered.records);
  auto state = derive_composition_state(document, {reordered.graph, tree, reordered.records, modes, opacities,
                                                   next_group_id, document.masks.state, true});
  if (!state.ok()) return fail(std::move(state).error());
  reordered.state = std::move(state).value();
  return reordered;
}

// Step of a reorder or tree edit that changes the document.
void commit_reordered(Document& document, Reordered reordered, std::optional<std::optional<GroupTree>> tree,
                      uint64_t next_group_id) {
  commit_structural_edit(document, std::move(reordered.state), [&](Document& d) {
    StorageChange change;
    // The active layer is remembered by id because its index may name another layer after the
    // reorder.
    const uint64_t active_id = d.layers.records[d.layers.active].id;
    if (!is_identity(reordered.permutation)) {
      // Taken before storage moves, while the active index is still the old one. The inverse of
      // {2, 0, 1} is {1, 2, 0}: the layer now at 0 ends at 1.
      change.raster_part = PermutationRasterPart{invert_permutation(reordered.permutation), d.layers.active};
      permute_layer_storage(d, reordered.permutation);
    }
    d.layers.records = std::move(reordered.records);
    // An absent outer optional leaves the stored tree and the group id counter alone, while a
    // present but empty inner one removes the stored tree.
    if (tree) {
      d.layers.groups = std::move(*tree);
      if (d.layers.groups) d.layers.next_adjustment_id = d.layers.groups->next_adjustment_id;
      d.layers.next_group_id = next_group_id;
    }
    d.layers.active = *layer_index_of(d, active_id);
    normalize_selected_layer_ids(d);
    d.compositing.graph = std::move(reordered.graph);
    return change;
  });
}

}  // namespace

Result<void, std::string> apply_group_tree_edit(Document& document, GroupTree tree, uint64_t next_group_id,
                                                const BeforeChange& before_change) {
  if (tree_composites_items(tree)) TAVELU_TRY(check_group_compositing_supported(document.compositing.backend.get()));
  auto order = flatten_tree_layer_ids(tree);
  if (!order.ok()) return fail(std::move(order).error());
  // Ids are tested here because the candidate step dereferences the lookup of each one.
  for (uint64_t id : order.value()) {
    if (!layer_index_of(document, id)) return fail(std::string("Tree references a missing raster"));
  }
  if (order->size() != document.layers.rasters.size()) return fail(std::string("Tree must retain every raster"));
  std::optional<GroupTree> stored;
  if (!tree.groups.empty() || tree.version > 2) stored = std::move(tree);
  auto reordered = reorder_candidate(document, order.value(), stored, next_group_id);
  if (!reordered.ok()) return fail(std::move(reordered).error());
  // The callback runs after the last refusal, and so also for an edit that then proves to change
  // nothing.
  run_before_change(before_change);
  const auto& current = document.layers.groups;
  // Comparing presence first guards the dereference of `stored`, which is reached only when both
  // trees exist.
  const bool same_tree = current.has_value() == stored.has_value() && (!current || group_tree_eq(*current, *stored));
  if (same_tree && is_identity(reordered->permutation)) return {};
  commit_reordered(document, std::move(reordered).value(), std::move(stored), next_group_id);
  return {};
}

Result<void, std::string> reorder_rasters(Document& document, std::span<const uint64_t> layer_ids,
                                          const BeforeChange& before_change) {
  const uint64_t count = document.layers.rasters.size();
  std::vector<uint64_t> seen;
  // Distinct existing ids plus the count test below make a full permutation. With layers 5, 7 and
  // 9, {5, 5, 7} fails at the second 5 and {5, 7} fails on the count.
  for (uint64_t id : layer_ids) {
    if (!layer_index_of(document, id) || std::find(seen.begin(), seen.end(), id) != seen.end()) {
      return fail(std::string("Invalid raster permutation"));
    }
    seen.push_back(id);
  }
  if (layer_ids.size() != count) return fail(std::string("Invalid raster permutation"));
  // Without a stored tree this serves only as a check, and its result is dropped.
  auto moved = move_rasters_in_tree(effective_group_tree(document), layer_ids);
  if (!moved.ok()) return fail(std::move(moved).error());
  if (document.layers.groups) {
    return apply_group_tree_edit(document, std::move(moved).value(), document.layers.next_group_id, before_change);
  }
  auto reordered = reorder_candidate(document, layer_ids, std::nullopt, document.layers.next_group_id);
  if (!reordered.ok()) return fail(std::move(reordered).error());
  run_before_change(before_change);
  if (is_identity(reordered->permutation)) return {};
  commit_reordered(document, std::move(reordered).value(), std::nullopt, document.layers.next_group_id);
  return {};
}

}  // namespace tavelu::engine
