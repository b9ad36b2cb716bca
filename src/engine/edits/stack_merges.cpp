/*
 * Reduces the four merges to one description: which layers are consumed, whose record survives and
 * where the result sits. The switch fills that in with the refusals of each kind, and the code
 * after it derives records, tree, graph and composition from it without asking much about the kind
 * again. Pixels are rendered last, after the caller's hook, and commit_merged_layers then swaps
 * everything in. With groups present, merge visible leaves early for its own function.
 */
#include "engine/edits/stack_merges.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/group_merges.h"
#include "engine/edits/layer_merges.h"
#include "engine/edits/merge_steps.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

constexpr const char* kMergedCopyName = "Merged copy";

// A tree that holds no groups counts as ungrouped, so such a document takes the plain path.
bool has_groups(const Document& document) {
  return document.layers.groups && !document.layers.groups->groups.empty();
}

// Layers `below` and `below + 1` are neighbours in one child list.
Result<void, std::string> check_adjacent_siblings(const GroupTree& tree, uint64_t lower_id, uint64_t upper_id) {
  auto lower_parent = find_item_parent(tree, lower_id, GroupItemKind::kLayer);
  if (!lower_parent.ok()) return fail(std::move(lower_parent).error());
  auto children = group_child_items(tree, lower_parent.value());
  if (!children.ok()) return fail(std::move(children).error());
  auto upper_parent = find_item_parent(tree, upper_id, GroupItemKind::kLayer);
  if (!upper_parent.ok()) return fail(std::move(upper_parent).error());
  const std::vector<GroupItem>& list = *children.value();
  const auto lower = std::find(list.begin(), list.end(), GroupItem{lower_id, GroupItemKind::kLayer});
  // Neighbours in the flat stack are not enough. In 1, group(2), 3 the layers 1 and 2 have
  // different parents, and 1 and 3 have the group between them, so both pairs are refused. The end
  // test on lower must precede lower + 1, which would otherwise step past the end.
  const bool adjacent = upper_parent.value() == lower_parent.value() && lower != list.end() &&
                        lower + 1 != list.end() && *(lower + 1) == GroupItem{upper_id, GroupItemKind::kLayer};
  if (!adjacent) return fail(std::string("Merge Down requires adjacent raster siblings in the same group"));
  return {};
}

// The layers a merge consumes (ascending) and the one whose record the
// result keeps; none for stamp visible.
struct MergeSelection {
  std::vector<uint64_t> removed;
  std::optional<uint64_t> kept;
};

}  // namespace

Result<void, std::string> merge_layer_stack(Document& document, StackMerge kind, uint64_t target,
                                            const BeforeChange& before_change) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  const uint64_t count = document.layers.rasters.size();
  const uint64_t reference = kind == StackMerge::merge_down ? target : document.layers.active;
  // Also covers an empty stack, where no index is below zero layers, and makes the later reads at
  // target valid.
  if (reference >= count) return fail(std::string(kLayerDoesNotExistMessage));
  const std::vector<LayerRecord>& records = document.layers.records;
  const std::vector<Raster>& rasters = document.layers.rasters;
  if (has_groups(document)) {
    TAVELU_TRY(check_group_compositing_supported(document.compositing.backend.get()));
    if (kind == StackMerge::merge_visible) return merge_visible_layers(document, before_change);
    // Target 0 has no record at target - 1, so it is left to the switch, which reports that there
    // is no layer below.
    if (kind == StackMerge::merge_down && target > 0) {
      TAVELU_TRY(check_adjacent_siblings(*document.layers.groups, records[target - 1].id, records[target].id));
    }
  }
  const Graph& graph = document.compositing.graph;
  if (!graph.linked && kind != StackMerge::flatten) {
    return fail(std::string(
        "Layer merges and Stamp Visible require linked composition; use Flatten Image to bake a free graph"));
  }
  std::vector<uint64_t> visible;
  for (uint64_t index = 0; index < count; ++index) {
    if (rasters[index].visible) visible.push_back(index);
  }

  MergeSelection selection;
  switch (kind) {
    case StackMerge::merge_down:
      if (target == 0) return fail(std::string("There is no layer below this layer"));
      if (!rasters[target - 1].visible || !rasters[target].visible) {
        return fail(std::string("Both layers must be visible before merging down"));
      }
      // Other blend modes depend on what lies underneath. At target 1 the pair is the bottom of
      // the stack, so nothing below it can affect the result; from target 2 on, merging the pair
      // alone could change the picture.
      if (target > 1 && (rasters[target - 1].blend_mode != 0 || rasters[target].blend_mode != 0)) {
        return fail(std::string(
            "Backdrop-dependent blend modes above other layers require Merge Visible or Flatten Image"));
      }
      selection = {{target - 1, target}, target - 1};
      break;
    case StackMerge::merge_visible:
      if (visible.empty()) return fail(std::string("There are no visible layers to merge"));
      if (visible.size() == 1) {
        // This counts as success, so the hook still runs although no layer changes.
        run_before_change(before_change);
        return {};
      }
      selection = {visible, visible.back()};
      break;
    case StackMerge::flatten:
      // Hidden layers are consumed as well. The topmost visible layer lends its record, or the
      // active one when nothing is visible.
      for (uint64_t index = 0; index < count; ++index) selection.removed.push_back(index);
      selection.kept = visible.empty() ? document.layers.active : visible.back();
      break;
    case StackMerge::stamp_visible:
      if (count >= kMaxRasterLayers || (count + 1) * document.pixel_count() > kPixelBudget) {
        return fail(std::string(kLayerLimitMessage));
      }
      if (document.layers.next_layer_id >= kLayerIdLimit) return fail(std::string(kLayerIdentityLimitMessage));
      break;
  }
  // The stamp consumes no layer, so locks do not stand in its way.
  if (kind != StackMerge::stamp_visible) TAVELU_TRY(check_merge_locks(records, selection.removed));

  std::vector<LayerRecord> merged_records;
  uint64_t position = count;
  uint64_t next_layer_id = document.layers.next_layer_id;
  std::optional<uint64_t> carried;
  if (selection.kept) {
    const uint64_t kept = *selection.kept;
    // Removed layers below the kept one shift it down. With five layers, {1, 3} removed and 3
    // kept, one lies below, so the position is 2: the survivors 0, 2, 4 become 0, 2, 3, 4.
    const auto below = static_cast<uint64_t>(
        std::count_if(selection.removed.begin(), selection.removed.end(), [&](uint64_t index) { return index < kept; }));
    position = kept - below;
    for (uint64_t index = 0; index < count; ++index) {
      // The binary search needs the removed list ascending, which each case of the switch
      // provides.
      if (!std::binary_search(selection.removed.begin(), selection.removed.end(), index)) {
        merged_records.push_back(records[index]);
      }
    }
    merged_records.insert(merged_records.begin() + static_cast<ptrdiff_t>(position), records[kept]);
    carried = records[kept].id;
  } else {
    merged_records = records;
    LayerRecord stamp;
    stamp.name = kMergedCopyName;
    stamp.id = next_layer_id++;
    merged_records.push_back(std::move(stamp));
  }
  TAVELU_TRY(carry_layer_links(records, merged_records));
  std::vector<uint32_t> modes = blend_modes_for_layer_list(document, merged_records);
  std::vector<uint8_t> opacities = opacities_for_layer_list(document, merged_records);
  // The sources' blending and opacity end up in the merged pixels, so the result starts at normal
  // and full opacity; keeping the old values would apply them twice. This must precede the graph
  // and composition below, which read both lists.
  modes[position] = 0;
  opacities[position] = 255;

  std::optional<GroupTree> tree;
  if (document.layers.groups && kind != StackMerge::flatten) {
    tree = clone_group_tree(*document.layers.groups);
    if (kind == StackMerge::stamp_visible) {
      // The end of the roots is the top of the stack, matching the stamp's place at the end of the
      // records.
      tree->roots.push_back({merged_records[position].id, GroupItemKind::kLayer});
    } else {
      for (uint64_t index : selection.removed) {
        // The kept layer's item stays where it is and stands for the result in its group.
        if (index != *selection.kept) remove_layer_group_item(*tree, records[index].id);
      }
    }
  }
  Graph merged_graph;
  if (graph.linked) {
    const std::vector<uint64_t> old_ids = layer_ids_of(records);
    const std::vector<uint64_t> new_ids = layer_ids_of(merged_records);
    auto rebuilt = build_linked_graph(graph, {modes, old_ids, new_ids, std::nullopt, carried});
    if (!rebuilt.ok()) return fail(std::move(rebuilt).error());
    merged_graph = std::move(rebuilt).value();
  } else {
    // Only a flatten gets here with a free graph, and it leaves a linked one behind.
    merged_graph = default_linked_graph(modes);
  }
  auto composition = derive_composition_state(document, {merged_graph, tree, merged_records, modes, opacities,
                                                         document.layers.next_group_id, document.masks.state, true});
  if (!composition.ok()) return fail(std::move(composition).error());
  TAVELU_TRY(check_merge_compositor(document));
  run_before_change(before_change);

  std::vector<uint64_t> sources;
  if (kind == StackMerge::merge_down) {
    sources = selection.removed;
  } else {
    for (uint64_t index = 0; index < count; ++index) sources.push_back(index);
  }
  // Reads pixels after the hook, so changes the hook makes to them are included. An error here
  // still leaves the layers unmerged, but the hook has already run.
  auto pixels = merge_document_layers(document, sources, kind != StackMerge::merge_down);
  if (!pixels.ok()) return fail(std::move(pixels).error());

  // Copied now because the commit clears the selection.
  std::vector<uint64_t> selected = document.layers.selected_ids;
  commit_merged_layers(document, {std::move(merged_records), std::move(tree), std::move(merged_graph),
                                  std::move(composition).value(), std::move(selection.removed), position,
                                  Raster{std::move(pixels).value(), 0, 1, 255}, next_layer_id});
  // A merge keeps what else was selected; a stamp selects only itself.
  if (kind != StackMerge::stamp_visible) {
    // Looks ids up in the new records: with 4, 7 and 9 selected and 7 merged away, 4 and 9 remain.
    std::erase_if(selected, [&](uint64_t id) { return !layer_index_of(document, id); });
    document.layers.selected_ids = std::move(selected);
    normalize_selected_layer_ids(document);
  }
  return {};
}

}  // namespace tavelu::engine
