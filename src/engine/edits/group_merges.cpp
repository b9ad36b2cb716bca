/*
 * Flattens artwork into a single raster layer, either the content of one group or everything
 * effectively visible. Both merges first prepare the new tree, layer order, records, blend modes,
 * graph and composition on the side, then render the pixels from the document's present layers,
 * and pass everything to commit_merged_layers last. Until then neither writes to the document
 * itself, so an error returns with nothing half merged. merge_group puts a layer with a fresh id
 * in the group's place, while merge_visible_layers reuses the record of the last visible layer and
 * moves it to the end of the root list.
 */
#include "engine/edits/group_merges.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/merge_steps.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

constexpr const char* kGroupMissingMessage = "Group does not exist";

// What an admitted group merge works from.
struct GroupMergeSource {
  // A copy of the record, so the group's name, blend mode, visibility and opacity are at hand for
  // the merged layer.
  Group group;
  std::vector<uint64_t> layer_ids;  // under the group, in tree order
  // Positions of the same layers in the document's list, looked up from layer_ids; merge_group
  // sorts them before the commit.
  std::vector<uint64_t> indices;
};

// Shared by check_group_merge_allowed and merge_group, so both apply the same conditions. Passing
// it is not a promise: the merge can still fail on the pixel limit, the graph, the composition or
// the rendering.
Result<GroupMergeSource, std::string> admit_group_merge(const Document& document, uint64_t group_id) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  const NativeBackend* backend = document.compositing.backend.get();
  TAVELU_TRY(check_group_compositing_supported(backend));
  const auto& tree = document.layers.groups;
  TAVELU_TRY(check_backdrop_mixing_supported(backend, document.compositing.graph.nodes, tree));
  TAVELU_TRY(require_blend_mode_support(backend, document.compositing.graph.nodes, tree, raster_blend_modes(document)));
  // The checks above take the tree as an optional; from here on it is dereferenced.
  if (!tree) return fail(std::string(kGroupMissingMessage));
  auto found = find_group(tree->groups, group_id);
  if (!found.ok()) return fail(std::move(found).error());
  GroupMergeSource source{*found.value(), {}, {}};
  if (source.group.compositing == GroupCompositing::kPassThrough) {
    return fail(std::string(
        "Pass Through groups depend on the outside backdrop; switch to Isolated or merge visible artwork"));
  }
  auto layer_ids = tree_item_layer_ids(*tree, group_id, GroupItemKind::kGroup);
  if (!layer_ids.ok()) return fail(std::move(layer_ids).error());
  // The ids come from the whole subtree, so a group that holds nothing but empty groups is refused
  // too.
  if (layer_ids->empty()) return fail(std::string("An empty group has no raster layers to merge"));
  source.layer_ids = std::move(layer_ids).value();
  auto indices = map_layer_ids_to_indices(document, source.layer_ids);
  if (!indices.ok()) return fail(std::move(indices).error());
  source.indices = std::move(indices).value();
  TAVELU_TRY(check_merge_locks(document.layers.records, source.indices));
  // The merge spends one id, the current next_layer_id, which therefore has to lie below the
  // limit.
  if (document.layers.next_layer_id >= kLayerIdLimit) return fail(std::string(kLayerIdentityLimitMessage));
  return source;
}

// The record of the merged layer: `base`'s, unlocked.
LayerRecord unlocked(LayerRecord base) {
  base.alpha_locked = false;
  base.pixel_locked = false;
  return base;
}

// The records of a new stack order: `merged` for its id, the document's for
// the others; links carried over.
Result<std::vector<LayerRecord>, std::string> records_for_order(const Document& document,
                                                               std::span<const uint64_t> order,
                                                               const LayerRecord& merged) {
  std::vector<LayerRecord> records;
  records.reserve(order.size());
  for (uint64_t id : order) {
    // The test for the merged id must come first. In merge_group that id is new and has no index
    // in the document, so looking it up would dereference an empty result; in merge_visible_layers
    // it exists, but the unlocked record has to win over the stored one.
    records.push_back(id == merged.id ? merged : document.layers.records[*layer_index_of(document, id)]);
  }
  // Runs on the finished list, since it works from the old records to the complete new ones.
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  return records;
}

// Blend modes of the new order: `merged_mode` for the merged layer.
std::vector<uint32_t> modes_for_order(const Document& document, std::span<const uint64_t> order, uint64_t merged_id,
                                      uint32_t merged_mode) {
  std::vector<uint32_t> modes;
  modes.reserve(order.size());
  for (uint64_t id : order) {
    // Records and rasters run in parallel: the index found for an id serves both lists.
    modes.push_back(id == merged_id ? merged_mode : document.layers.rasters[*layer_index_of(document, id)].blend_mode);
  }
  return modes;
}

std::vector<uint64_t> ascending(std::vector<uint64_t> indices) {
  std::sort(indices.begin(), indices.end());
  return indices;
}

}  // namespace

Result<void, std::string> check_group_merge_allowed(const Document& document, uint64_t group_id) {
  auto admitted = admit_group_merge(document, group_id);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  return {};
}

Result<uint64_t, std::string> merge_group(Document& document, uint64_t group_id) {
  auto admitted = admit_group_merge(document, group_id);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  const GroupMergeSource& source = admitted.value();
  // Admission has refused a document without a tree, so this dereference holds.
  const GroupTree& tree = *document.layers.groups;
  const uint64_t new_id = document.layers.next_layer_id;
  auto parent = find_item_parent(tree, group_id, GroupItemKind::kGroup);
  if (!parent.ok()) return fail(std::move(parent).error());

  // The group's item becomes the merged layer's; it and every group below it go.
  GroupTree edited = clone_group_tree(tree);
  auto siblings = find_group_children(edited, parent.value());
  if (!siblings.ok()) return fail(std::move(siblings).error());
  // Overwriting the entry keeps its place among the siblings: A, G, B becomes A, merged layer, B.
  for (GroupItem& item : *siblings.value()) {
    if (item == GroupItem{group_id, GroupItemKind::kGroup}) item = {new_id, GroupItemKind::kLayer};
  }
  std::vector<uint64_t> removed{group_id};
  // Walks the untouched `tree`, with `removed` as its own queue: ids appended behind `k` are
  // visited in turn until no nested group is left.
  for (size_t k = 0; k < removed.size(); ++k) {
    auto group = find_group(tree.groups, removed[k]);
    if (!group.ok()) return fail(std::move(group).error());
    collect_child_group_ids(group.value()->children, removed);
  }
  remove_groups_by_id(edited.groups, removed);

  // Flattened after the edit, so the order already holds the new id in place of all layers that
  // were under the group.
  auto order = flatten_tree_layer_ids(edited);
  if (!order.ok()) return fail(std::move(order).error());
  const uint64_t count = order->size();
  // Counts the layers after the merge: 10 layers with 4 in the group leave 7. `count` stands first
  // in the product so that it is computed in 64 bits.
  if (count > kMaxRasterLayers || count * document.width * document.height > kPixelBudget) {
    return fail(std::string("Group merge exceeds the document pixel limit"));
  }
  // Starts from a default record and takes only the id and name, so no property of the merged
  // layers' records is set on it here.
  LayerRecord merged_record;
  merged_record.id = new_id;
  merged_record.name = source.group.name;
  auto records = records_for_order(document, order.value(), merged_record);
  if (!records.ok()) return fail(std::move(records).error());
  const std::vector<uint32_t> modes = modes_for_order(document, order.value(), new_id, source.group.blend_mode);
  const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
  auto graph =
      build_linked_graph(document.compositing.graph, {modes, old_ids, order.value(), std::nullopt, std::nullopt});
  if (!graph.ok()) return fail(std::move(graph).error());
  std::optional<GroupTree> kept;
  // When the last group is gone and the version is at most 2, no tree is kept and the document
  // goes back to a plain layer list.
  if (!edited.groups.empty() || edited.version > 2) kept = std::move(edited);
  // Derived before rendering, so a result that would not be valid is refused before pixels are
  // produced.
  auto composition = derive_composition_for_layer_list(document, graph.value(), kept, records.value(), modes,
                                                       document.layers.next_group_id, true);
  if (!composition.ok()) return fail(std::move(composition).error());

  // The group's content alone; its own opacity, visibility and blend mode
  // stay on the merged layer.
  GroupTree content = clone_group_tree(tree);
  // Nested groups still resolve through content.groups, while the merged group itself is no longer
  // reached from the roots. Were it reached, an opacity of 128 would be applied in the rendering
  // and again on the merged layer, giving about a quarter instead of half.
  content.roots = source.group.children;
  auto render_graph = check_composition_metadata(content, document.compositing.graph,
                                                 layer_ids_of(document.layers.records), raster_blend_modes(document));
  if (!render_graph.ok()) return fail(std::move(render_graph).error());
  auto pixels = render_merge_subtree(document, render_graph.value());
  if (!pixels.ok()) return fail(std::move(pixels).error());

  const uint64_t position =
      static_cast<uint64_t>(std::find(order->begin(), order->end(), new_id) - order->begin());
  Raster merged{std::move(pixels).value(), source.group.blend_mode, static_cast<uint8_t>(source.group.visible ? 1 : 0),
                source.group.opacity};
  // The sorted indices refer to the old layer list, while `position` refers to the new order.
  // new_id + 1 is passed as the next layer id because the merge used up new_id.
  commit_merged_layers(document, {std::move(records).value(), std::move(kept), std::move(graph).value(),
                                  std::move(composition).value(), ascending(source.indices), position,
                                  std::move(merged), new_id + 1});
  return new_id;
}

// Merges across group borders; layers that are not effectively visible are left out of `indices`
// and stay as separate layers.
Result<void, std::string> merge_visible_layers(Document& document, const BeforeChange& before_change) {
  TAVELU_TRY(check_group_compositing_supported(document.compositing.backend.get()));
  std::vector<uint64_t> indices;
  // Counting upwards leaves `indices` ascending, so it needs no sort before the commit and its
  // last entry is the highest visible layer.
  for (uint64_t index = 0; index < document.layers.rasters.size(); ++index) {
    if (layer_effectively_visible(document, index)) indices.push_back(index);
  }
  if (indices.empty()) return fail(std::string("There are no effectively visible raster layers to merge"));
  TAVELU_TRY(check_merge_locks(document.layers.records, indices));
  // The surviving record keeps its id and name; only the two locks are cleared.
  const LayerRecord merged_record = unlocked(document.layers.records[indices.back()]);
  if (!document.layers.groups) return fail(std::string(kGroupMissingMessage));

  GroupTree edited = clone_group_tree(*document.layers.groups);
  // The surviving layer is taken out with the rest and entered once more at the end of the roots.
  // With L1, a hidden L2 and L3 at the root, the list becomes L2, L3, and L3 receives the merged
  // pixels.
  for (uint64_t index : indices) remove_layer_group_item(edited, document.layers.records[index].id);
  edited.roots.push_back({merged_record.id, GroupItemKind::kLayer});
  auto order = flatten_tree_layer_ids(edited);
  if (!order.ok()) return fail(std::move(order).error());
  auto records = records_for_order(document, order.value(), merged_record);
  if (!records.ok()) return fail(std::move(records).error());
  // Mode 0 has to match the blend mode given to the merged Raster in the commit below.
  const std::vector<uint32_t> modes = modes_for_order(document, order.value(), merged_record.id, 0);
  const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
  // Unlike in merge_group, the merged id is already among old_ids, and it is passed as the last
  // field.
  auto graph =
      build_linked_graph(document.compositing.graph, {modes, old_ids, order.value(), std::nullopt, merged_record.id});
  if (!graph.ok()) return fail(std::move(graph).error());
  std::optional<GroupTree> tree = std::move(edited);
  auto composition = derive_composition_for_layer_list(document, graph.value(), tree, records.value(), modes,
                                                       document.layers.next_group_id, true);
  if (!composition.ok()) return fail(std::move(composition).error());
  // Runs once the structural checks have passed, so a refused merge does not trigger it; only the
  // rendering can still fail afterwards.
  run_before_change(before_change);
  // Renders with the document's own graph rather than an isolated subtree, so the merged layer is
  // stored visible and at full opacity 255.
  auto pixels = render_merge_subtree(document, clone_effective_graph(document));
  if (!pixels.ok()) return fail(std::move(pixels).error());

  // The merged layer was appended to the roots, so it is last in the order, which is therefore
  // never empty.
  const uint64_t position = order->size() - 1;
  // next_layer_id is passed on unchanged because this merge reuses an existing id.
  commit_merged_layers(document, {std::move(records).value(), std::move(tree), std::move(graph).value(),
                                  std::move(composition).value(), std::move(indices), position,
                                  Raster{std::move(pixels).value(), 0, 1, 255}, document.layers.next_layer_id});
  return {};
}

}  // namespace tavelu::engine
