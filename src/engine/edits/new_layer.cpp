/*
 * Splits adding a layer into a plan that can fail and an apply step that returns no error. The
 * plan settles the stack index and the new id, then derives records, links, graph and composition
 * in that order, each from the results before it. The apply step moves those results into the
 * document and adds the pixels. It trusts the plan's index and id, so the document's layers must
 * not change between the two calls.
 */
#include "engine/edits/new_layer.h"

#include <algorithm>
#include <utility>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {

Result<NewLayerPlan, std::string> plan_new_layer(const Document& document, const NewLayerPlacement& placement) {
  if (placement.parent_id && placement.below_layer_id) {
    return fail(std::string("Choose a parent or a layer to insert below"));
  }
  const uint64_t count = document.layers.records.size();
  // Both limits count the layer about to be added, so a total exactly equal to the pixel budget
  // still passes.
  if (count >= kMaxRasterLayers || (count + 1) * document.pixel_count() > kPixelBudget ||
      document.layers.next_layer_id >= kLayerIdLimit) {
    return fail(std::string(kNewLayerLimitMessage));
  }
  const uint64_t new_id = document.layers.next_layer_id;
  NewLayerPlan plan;
  plan.index = count;
  const std::optional<GroupTree>& tree = document.layers.groups;
  if (placement.below_layer_id) {
    const std::optional<uint64_t> below = layer_index_of(document, *placement.below_layer_id);
    if (!below) return fail(std::string("Layer ID does not exist"));
    // The new layer takes the index of the layer it goes below and pushes that one up: below index
    // 2 means the new layer is 2 and the old one becomes 3.
    plan.index = *below;
    if (tree) {
      plan.tree = clone_group_tree(*tree);
      TAVELU_TRY(insert_layer_beside(*plan.tree, *placement.below_layer_id, new_id, InsertSide::kBefore));
    }
  } else if (!tree) {
    // Without a tree the root, id 0, is the only parent there is, so a request for it keeps the
    // index at count, the top of the stack.
    if (placement.parent_id && *placement.parent_id != 0) return fail(std::string("Group does not exist"));
  } else if (placement.parent_id) {
    plan.tree = clone_group_tree(*tree);
    std::optional<uint64_t> parent;
    if (*placement.parent_id != 0) parent = *placement.parent_id;
    auto children = find_group_children(*plan.tree, parent);
    if (!children.ok()) return fail(std::move(children).error());
    // Children run from bottom to top, so the end of the list is the top of the group.
    children.value()->push_back({new_id, GroupItemKind::kLayer});
  } else {
    plan.tree = clone_group_tree(*tree);
    TAVELU_TRY(insert_layer_beside(*plan.tree, document.layers.records[document.layers.active].id, new_id,
                                   InsertSide::kAfter));
  }
  if (plan.tree) {
    // With a tree, its flattened order decides the index, so that records and tree agree. For A,
    // group(B, C), D and a new layer after C, the order is A, B, C, new, D and the index is 3.
    auto order = flatten_tree_layer_ids(*plan.tree);
    if (!order.ok()) return fail(std::move(order).error());
    const auto found = std::find(order->begin(), order->end(), new_id);
    if (found == order->end()) return fail(std::string("New layer is missing from the stack"));
    plan.index = static_cast<uint64_t>(found - order->begin());
  }

  LayerRecord record;
  record.id = new_id;
  plan.records = document.layers.records;
  insert_layer_record_at(plan.records, plan.index, std::move(record));
  TAVELU_TRY(carry_layer_links(document.layers.records, plan.records));
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, plan.records);
  auto graph = relink_graph_for_layers(document, plan.records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  plan.graph = std::move(graph).value();
  auto composition = derive_composition_for_layer_list(document, plan.graph, plan.tree, plan.records, modes,
                                                       document.layers.next_group_id, true);
  if (!composition.ok()) return fail(std::move(composition).error());
  plan.composition = std::move(composition).value();
  return plan;
}

bool plan_renders_new_layer(const NewLayerPlan& plan) {
  const bool shown = plan.index < plan.composition.effective_visibility.size() &&
                     plan.composition.effective_visibility[plan.index] != 0;
  // An enabled graph that is not linked gives false even when no group hides the layer.
  return shown && (plan.graph.linked || !plan.graph.enabled);
}

void apply_new_layer_plan(Document& document, NewLayerPlan plan) {
  const uint64_t index = plan.index;
  commit_structural_edit(document, std::move(plan.composition), [&](Document& d) {
    StorageChange change;
    // Reads the active index before it is overwritten below, so the history entry holds the layer
    // that was active before the edit.
    change.raster_part = OneRasterPart{index, d.layers.active, nullptr};
    Raster raster;
    raster.pixels.assign(d.pixel_count(), 0u);
    insert_raster_at(d.layers.rasters, index, std::move(raster));
    d.layers.records = std::move(plan.records);
    ++d.layers.next_layer_id;
    d.layers.active = index;
    d.layers.selected_ids.clear();
    d.masks.state.target = PaintTarget{};
    d.compositing.graph = std::move(plan.graph);
    // The plan has no tree only when the document had none, so there is nothing to replace then.
    if (plan.tree) d.layers.groups = std::move(plan.tree);
    return change;
  });
}

}  // namespace tavelu::engine
