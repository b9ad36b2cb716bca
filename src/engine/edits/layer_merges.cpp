/*
 * Renders several layers into one pixel buffer and plans the merge of a selected set of layers.
 * The plan is made against a const document: it settles where the merged layer goes, which groups
 * take part in the rendering, and the records, tree, graph and composition the document will have
 * afterwards. Running a selected merge makes the plan, renders its projected graph and commits
 * last, so a failure in either earlier step changes no layer. The merged layer reuses the id of
 * the topmost selected layer.
 */
#include "engine/edits/layer_merges.h"

#include <algorithm>
#include <utility>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/merge_steps.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"
#include "engine/native_backend.h"

namespace tavelu::engine {
namespace {

constexpr const char* kSelectionRuleMessage = "Select between two and sixteen unique existing layer IDs to merge";

// A validated graph's steps; none for a graph the backend composites as a
// plain stack (disabled, or linked without filter-like nodes), unless it
// must be validated anyway.
Result<std::vector<GraphStep>, std::string> merge_steps_for(const Graph& graph, uint64_t layer_count,
                                                            bool always_validate) {
  // A filter-like node rules out the plain case even in a linked graph, because the result then
  // depends on the graph's steps.
  const bool filters = std::any_of(graph.nodes.begin(), graph.nodes.end(),
                                   [](const Node& node) { return is_filter_like(node.kind.tag()); });
  const bool plain = !graph.enabled || (graph.linked && !filters);
  if (plain && !always_validate) return std::vector<GraphStep>{};
  return validate_compositing_graph(graph, layer_count, {});
}

// The enclosing groups of an item, the outermost first.
Result<std::vector<uint64_t>, std::string> ancestor_group_chain(const GroupTree& tree, GroupItem item) {
  // Climbs from the item to the root, then reverses. A layer in group 3 inside group 8 collects
  // {3, 8} and returns {8, 3}; an item at the root returns an empty chain. The depth limit also
  // ends the walk if parents form a loop.
  std::vector<uint64_t> chain;
  for (uint64_t depth = 0;; ++depth) {
    if (depth >= kMaxGroupWalkDepth) return fail(std::string("Group depth limit reached"));
    auto parent = find_item_parent(tree, item.id, item.kind);
    if (!parent.ok()) return fail(std::move(parent).error());
    if (!parent.value()) break;
    chain.push_back(*parent.value());
    item = {*parent.value(), GroupItemKind::kGroup};
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Counts the leading groups that all chains share: {8, 3} and {8, 5} give 1. The list must not be
// empty, because the first chain is the reference.
uint64_t common_chain_length(const std::vector<std::vector<uint64_t>>& chains) {
  uint64_t length = chains.front().size();
  for (const auto& chain : chains) {
    uint64_t shared = 0;
    while (shared < length && shared < chain.size() && chain[shared] == chains.front()[shared]) ++shared;
    length = shared;
  }
  return length;
}

bool contains(std::span<const uint64_t> ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The items that keep a selected layer, groups with their projected children.
Result<std::vector<GroupItem>, std::string> project_items_onto_selection(const GroupTree& tree,
                                                                         std::span<const GroupItem> items,
                                                                         std::span<const uint64_t> selected,
                                                                         std::vector<Group>& kept, uint64_t depth) {
  // Depth starts at 0 with the top call and grows by one for each nested group, so the recursion
  // stays bounded.
  if (depth >= kMaxGroupWalkDepth) return fail(std::string("Group depth limit reached"));
  std::vector<GroupItem> projected;
  for (const GroupItem& item : items) {
    if (item.kind == GroupItemKind::kLayer) {
      if (contains(selected, item.id)) projected.push_back(item);
    } else if (item.kind == GroupItemKind::kGroup) {
      auto group = find_group(tree.groups, item.id);
      if (!group.ok()) return fail(std::move(group).error());
      auto children = project_items_onto_selection(tree, group.value()->children, selected, kept, depth + 1);
      if (!children.ok()) return fail(std::move(children).error());
      // A group without a selected layer anywhere below it drops out of the projection.
      if (children->empty()) continue;
      Group copy = *group.value();
      copy.children = std::move(children).value();
      // A group is added after its own children were walked, so inner groups come first in `kept`;
      // the caller sorts them afterwards.
      kept.push_back(std::move(copy));
      projected.push_back(item);
    }
  }
  return projected;
}

// Kept groups in the order of the tree's group list (a stable sort).
void sort_projected_groups(std::vector<Group>& groups, const GroupTree& tree) {
  // The rank is the group's index in the tree's list, so the projection keeps the relative order
  // of the groups that remain.
  const auto rank = [&](const Group& group) {
    return std::find_if(tree.groups.begin(), tree.groups.end(), [&](const Group& g) { return g.id == group.id; }) -
           tree.groups.begin();
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return rank(a) < rank(b); });
}

}  // namespace

Result<void, std::string> check_merge_compositor(const Document& document) {
  if (document.compositing.backend == nullptr)
    return fail(std::string("Compositor library is required to merge layers"));
  return {};
}

// Changes nothing in the document and returns width x height pixels. `indices` must be valid layer
// positions, since they are used directly, and the layers are passed to the renderer in the order
// given.
Result<std::vector<uint32_t>, std::string> merge_document_layers(const Document& document,
                                                                 std::span<const uint64_t> indices,
                                                                 bool use_effective_graph) {
  TAVELU_TRY(check_merge_compositor(document));
  const NativeBackend* backend = document.compositing.backend.get();
  const Graph& own = document.compositing.graph;
  Graph graph;
  // Stays disabled when neither branch below applies, which makes the layers composite as a plain
  // stack.
  graph.enabled = false;
  if (use_effective_graph) {
    graph = clone_effective_graph(document);
  } else if (own.linked) {
    std::vector<uint32_t> modes;
    std::vector<uint64_t> new_ids;
    // The linked graph is rebuilt for the chosen layers alone: the old ids list the whole
    // document, the new ids and modes only the layers in `indices`.
    for (uint64_t index : indices) {
      modes.push_back(document.layers.rasters[index].blend_mode);
      new_ids.push_back(document.layers.records[index].id);
    }
    const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
    auto rebuilt = build_linked_graph(own, {modes, old_ids, new_ids, std::nullopt, std::nullopt});
    if (!rebuilt.ok()) return fail(std::move(rebuilt).error());
    graph = std::move(rebuilt).value();
  }
  const bool grouped = document.layers.groups && !document.layers.groups->groups.empty();
  // Validation is forced only for an effective graph in a document that has groups; otherwise a
  // plain graph yields an empty step list.
  auto steps = merge_steps_for(graph, indices.size(), use_effective_graph && grouped);
  if (!steps.ok()) return fail(std::move(steps).error());
  std::vector<CompositeLayer> layers;
  layers.reserve(indices.size());
  for (uint64_t index : indices) {
    layers.push_back(composite_layer_of(document.layers.rasters[index]));
  }
  std::vector<uint32_t> target(document.width * document.height, 0);
  auto plans = prepare_adjustment_plans(document, graph.nodes, true);
  if (!plans.ok()) return fail(std::move(plans).error());
  TAVELU_TRY(render_steps_into(*backend, steps.value(), layers, plans.value().get(), document.width,
                               document.height, target));
  return target;
}

// Only computes: the document is const, and all results, including the composition to commit, are
// returned in the plan. The order of `layer_ids` does not matter, but each must exist and appear
// once.
Result<SelectedMergePlan, std::string> merge_selected_layers(const Document& document,
                                                             std::span<const uint64_t> layer_ids) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  if (layer_ids.size() < 2 || layer_ids.size() > kMaxRasterLayers) return fail(std::string(kSelectionRuleMessage));
  // Each id is compared with the ones before it, so {4, 7, 4} fails at k = 2.
  for (uint64_t k = 0; k < layer_ids.size(); ++k) {
    if (!layer_index_of(document, layer_ids[k]) || contains(layer_ids.subspan(0, k), layer_ids[k])) {
      return fail(std::string(kSelectionRuleMessage));
    }
  }
  const Graph& own = document.compositing.graph;
  Graph working;
  // A linked graph is copied. An unlinked one is refused if it is enabled or still holds nodes or
  // edges; if it is disabled and empty, a default linked graph takes its place and stays disabled.
  if (own.linked) {
    working = clone_graph(own);
  } else if (own.enabled || !own.nodes.empty() || !own.edges.empty()) {
    return fail(
        std::string("Selected-layer merge requires linked layer composition; use Flatten Image to bake a free graph"));
  } else {
    working = default_linked_graph(raster_blend_modes(document));
    working.enabled = false;
  }
  const uint64_t count = document.layers.rasters.size();
  auto checked = validate_compositing_graph(working, count, {});
  if (!checked.ok()) return fail(std::move(checked).error());
  const std::vector<uint64_t> all_ids = layer_ids_of(document.layers.records);
  // Without stored groups a flat tree stands in, so the walks below need no separate path. It is
  // not put into the plan's new tree.
  GroupTree tree;
  if (document.layers.groups) {
    tree = clone_group_tree(*document.layers.groups);
    TAVELU_TRY(validate_group_tree(tree, all_ids, document.layers.next_group_id));
  } else {
    tree = flat_group_tree(document.layers.records, 0);
  }

  SelectedMergePlan plan;
  // Walking the stack puts the selection in stack order. With the stack {4, 6, 9} and the request
  // {9, 4}, positions become {0, 2} and ids {4, 9}.
  for (uint64_t index = 0; index < count; ++index) {
    if (contains(layer_ids, all_ids[index])) {
      plan.selected_positions.push_back(index);
      plan.layer_ids.push_back(all_ids[index]);
    }
  }
  TAVELU_TRY(check_merge_locks(document.layers.records, plan.selected_positions));
  TAVELU_TRY(check_render_prerequisites(document));
  TAVELU_TRY(check_group_compositing_supported(document.compositing.backend.get()));
  // The last position is the topmost selected layer, whose record the merged layer inherits, id
  // included. Its alpha and pixel locks are dropped.
  LayerRecord merged = document.layers.records[plan.selected_positions.back()];
  merged.alpha_locked = false;
  merged.pixel_locked = false;
  plan.layer_id = merged.id;

  std::vector<std::vector<uint64_t>> chains;
  for (uint64_t id : plan.layer_ids) {
    auto chain = ancestor_group_chain(tree, {id, GroupItemKind::kLayer});
    if (!chain.ok()) return fail(std::move(chain).error());
    chains.push_back(std::move(chain).value());
  }
  const uint64_t shared = common_chain_length(chains);
  // The last shared entry is the deepest group that holds the whole selection. Chains {8, 3} and
  // {8, 5} give group 8; with nothing shared the parent stays unset, which means the root.
  if (shared > 0) plan.common_parent_id = chains.front()[shared - 1];

  // Climbs from the topmost selected layer to the item directly under the common parent. That
  // parent is on this layer's own chain, so the loop ends there, or at the root when it is unset.
  GroupItem branch{plan.layer_id, GroupItemKind::kLayer};
  for (;;) {
    auto parent = find_item_parent(tree, branch.id, branch.kind);
    if (!parent.ok()) return fail(std::move(parent).error());
    if (parent.value() == plan.common_parent_id) break;
    branch = {*parent.value(), GroupItemKind::kGroup};
  }
  auto siblings = group_child_items(tree, plan.common_parent_id);
  if (!siblings.ok()) return fail(std::move(siblings).error());
  // Counts the siblings that stay, up to and including the branch. For selected layer 4,
  // unselected layer 6 and group 3 as the branch, the index is 2, just above group 3. Selected
  // layers are skipped because they leave the list before the insertion.
  for (const GroupItem& item : *siblings.value()) {
    const bool kept_layer = item.kind == GroupItemKind::kLayer && !contains(plan.layer_ids, item.id);
    if (item.kind == GroupItemKind::kGroup || kept_layer) ++plan.parent_index;
    if (item == branch) break;
  }

  auto branch_ids = tree_item_layer_ids(tree, branch.id, branch.kind);
  if (!branch_ids.ok()) return fail(std::move(branch_ids).error());
  // The merged layer lands above its whole branch, so the range runs from the lowest selected
  // layer to the branch's top layer, even if that one is unselected. With positions 0 and 2
  // selected and 2 the highest, layer 1 is reported.
  uint64_t highest = plan.selected_positions.front();
  for (uint64_t id : branch_ids.value()) highest = std::max(highest, *layer_index_of(document, id));
  for (uint64_t index = plan.selected_positions.front(); index <= highest; ++index) {
    if (!contains(plan.selected_positions, index)) plan.interleaved_unselected_ids.push_back(all_ids[index]);
  }
  // A layer whose direct parent is not the common parent leaves its group through the merge, and
  // is listed for that.
  for (uint64_t id : plan.layer_ids) {
    auto parent = find_item_parent(tree, id, GroupItemKind::kLayer);
    if (!parent.ok()) return fail(std::move(parent).error());
    if (parent.value() != plan.common_parent_id) plan.lifted_layer_ids.push_back(id);
  }
  plan.consumed_hidden_ids = collect_hidden_layer_ids(plan.selected_positions, document);
  plan.changes_stacking = !plan.interleaved_unselected_ids.empty() || !plan.lifted_layer_ids.empty();

  // The projection holds the selected layers and the groups between them and the common parent.
  // The common parent itself is left out of the rendering, since the merged layer stays inside it.
  GroupTree projected;
  auto roots = project_items_onto_selection(tree, *siblings.value(), plan.layer_ids, projected.groups, 0);
  if (!roots.ok()) return fail(std::move(roots).error());
  projected.roots = std::move(roots).value();
  sort_projected_groups(projected.groups, tree);
  projected.next_adjustment_id = tree.next_adjustment_id;
  projected.version = tree.version;
  for (const Group& group : projected.groups) plan.projected_group_ids.push_back(group.id);
  // The full id list and layer count are passed, not just the selection, so the projected graph is
  // checked against the document's own layers.
  auto projected_graph = check_composition_metadata(projected, working, all_ids, raster_blend_modes(document));
  if (!projected_graph.ok()) return fail(std::move(projected_graph).error());
  auto projected_steps = validate_compositing_graph(projected_graph.value(), count, {});
  if (!projected_steps.ok()) return fail(std::move(projected_steps).error());
  plan.projected_nodes = projected_steps->size();
  plan.projected_graph = std::move(projected_graph).value();

  // The topmost layer is removed with the others and then put back under the common parent, which
  // lifts it out of an inner group if it was in one.
  GroupTree edited = clone_group_tree(tree);
  for (uint64_t id : plan.layer_ids) remove_layer_group_item(edited, id);
  auto children = find_group_children(edited, plan.common_parent_id);
  if (!children.ok()) return fail(std::move(children).error());
  std::vector<GroupItem>& list = *children.value();
  // The clamp keeps the insertion inside the list if removing the layers left fewer children than
  // were counted.
  list.insert(list.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(plan.parent_index, list.size())),
              GroupItem{plan.layer_id, GroupItemKind::kLayer});
  auto order = flatten_tree_layer_ids(edited);
  if (!order.ok()) return fail(std::move(order).error());
  const uint64_t remaining = order->size();
  // The surviving layer is counted again: merging 3 of 5 layers must leave 5 - 3 + 1 = 3. A
  // different count means tree and layer list disagree.
  if (remaining != count - plan.layer_ids.size() + 1 || remaining > kMaxRasterLayers ||
      document.width * document.height * remaining > kPixelBudget) {
    return fail(std::string("Selected merge exceeds the document pixel limit"));
  }
  plan.merged_position = static_cast<uint64_t>(std::find(order->begin(), order->end(), plan.layer_id) - order->begin());

  std::vector<uint32_t> modes;
  for (uint64_t id : order.value()) {
    // Records and modes follow the flattened order of the edited tree, so entry j of both lists
    // describes the same layer. The merged one gets the unlocked record and mode 0, whatever mode
    // the topmost layer had.
    plan.new_records.push_back(id == merged.id ? merged : document.layers.records[*layer_index_of(document, id)]);
    modes.push_back(id == merged.id ? 0u : document.layers.rasters[*layer_index_of(document, id)].blend_mode);
  }
  TAVELU_TRY(carry_layer_links(document.layers.records, plan.new_records));
  auto graph = build_linked_graph(working, {modes, all_ids, order.value(), std::nullopt, plan.layer_id});
  if (!graph.ok()) return fail(std::move(graph).error());
  plan.new_graph = std::move(graph).value();
  // A document without stored groups gets no tree from the merge.
  if (document.layers.groups) plan.new_tree = std::move(edited);
  auto composition = derive_composition_for_layer_list(document, plan.new_graph, plan.new_tree, plan.new_records,
                                                       modes, document.layers.next_group_id, true);
  if (!composition.ok()) return fail(std::move(composition).error());
  plan.final_nodes = composition->compiled_graph.size();
  plan.composition = std::move(composition).value();
  plan.width = document.width;
  plan.height = document.height;
  // Four bytes for each 32-bit pixel, so 100 x 50 gives 20000.
  plan.output_buffer_bytes = document.width * document.height * 4;
  return plan;
}

// Planning and rendering can both fail and come first; the document's layers are replaced only by
// the commit. Masks are refused here, before any planning.
Result<uint64_t, std::string> run_selected_merge(Document& document, std::span<const uint64_t> layer_ids) {
  if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  auto plan = merge_selected_layers(document, layer_ids);
  if (!plan.ok()) return fail(std::move(plan).error());
  auto pixels = render_merge_subtree(document, plan->projected_graph);
  if (!pixels.ok()) return fail(std::move(pixels).error());
  SelectedMergePlan& p = plan.value();
  const uint64_t merged_id = p.layer_id;
  // The layer id counter is passed on unchanged, because the merged layer keeps an existing id.
  commit_merged_layers(document, {std::move(p.new_records), std::move(p.new_tree), std::move(p.new_graph),
                                  std::move(p.composition), std::move(p.selected_positions), p.merged_position,
                                  Raster{std::move(pixels).value(), 0, 1, 255}, document.layers.next_layer_id});
  return merged_id;
}

}  // namespace tavelu::engine
