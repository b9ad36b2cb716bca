/*
 * Turns a candidate graph, group tree, layer list and mask state into a CompositionState, or into
 * an error message if some check fails. The wrappers gather inputs and end in
 * derive_composition_state, which validates them and then takes one of two paths: expanding the
 * group tree into a flat graph, or rendering the given graph with masks composed in. Deriving
 * reads the document; a separate install step replaces the installed state, drops the cached
 * snapshot and advances the generation. Before rendering, ensure_composition_cache compares the
 * document with that snapshot to decide between quick checks and the full prerequisites.
 * Structural edits then enter the history through the commit functions.
 */
#include "engine/composition/derivation.h"

#include <algorithm>
#include <atomic>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/capabilities.h"
#include "engine/composition/group_expansion.h"
#include "engine/composition/mask_composition.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// Shared by all documents in the process. Relaxed ordering is enough because no other data is
// published through this number.
std::atomic<uint64_t> derivation_counter{0};

// Layers owning an enabled mask, by stack position.
LayerFlags layers_with_masks(std::span<const uint64_t> layer_ids, const MaskState& masks) {
  // All entries start at 0, and the second loop bound keeps writes inside the fixed array. With
  // layer ids {7, 9} and one enabled mask owned by layer 9, the result is {0, 1, 0, ...}; a
  // disabled mask leaves its layer at 0.
  LayerFlags flags{};
  for (size_t i = 0; i < layer_ids.size() && i < flags.size(); ++i) {
    flags[i] = std::any_of(masks.items.begin(), masks.items.end(), [&](const MaskMetadata& item) {
                 return item.enabled && item.owner == MaskOwner{MaskOwnerKind::kLayer, layer_ids[i]};
               })
                   ? 1
                   : 0;
  }
  return flags;
}

// The path for a tree that composites items: expand it to a flat graph, validate that, prepare
// plans for its nodes, then fill the state. The state is filled after the last step that can fail,
// so an error return carries no half-built composition.
Result<CompositionState, std::string> derive_through_tree(const Document& document, const DerivationInputs& in,
                                                          const GroupTree& tree, std::span<const uint64_t> layer_ids,
                                                          std::span<const uint64_t> mask_ids,
                                                          CompositionState state) {
  const NativeBackend* backend = document.compositing.backend.get();
  if (in.check_capabilities) TAVELU_TRY(check_group_compositing_supported(backend));
  // The trailing false is the force flag: adjustments without effect are left out of the graph
  // that will be rendered.
  const GroupExpansionInputs expansion{tree, in.graph, layer_ids, in.blend_modes, in.opacities, in.masks, false};
  if (!tree.adjustments.empty()) {
    // Every adjustment must expand and validate, also where it has no effect.
    GroupExpansionInputs forced = expansion;
    // This expansion is thrown away and just its error counts. An adjustment at opacity 0, for
    // example, is skipped by the normal expansion below, so a failure in expanding it would
    // otherwise surface only when its opacity is raised.
    forced.force = true;
    TAVELU_TRY(expand_group_graph(forced));
  }
  auto expanded = expand_group_graph(expansion);
  if (!expanded.ok()) return fail(std::move(expanded).error());
  GroupGraphExpansion& result = expanded.value();
  // The expansion has already run this validation but kept only the verdict; here the compiled
  // steps are kept as well.
  auto compiled = validate_compositing_graph(result.graph, layer_ids.size(), mask_ids);
  if (!compiled.ok()) return fail(std::move(compiled).error());
  auto plans = prepare_adjustment_plans(document, result.graph.nodes, in.check_capabilities);
  if (!plans.ok()) return fail(std::move(plans).error());
  state.compiled_graph = std::move(compiled).value();
  state.adjustment_plans = std::move(plans).value();
  state.effective_visibility = compute_effective_visibility(tree, layer_ids);
  state.group_nodes = std::move(result.group_nodes);
  state.adjustment_nodes = std::move(result.adjustment_nodes);
  // The graph moves last, because the validation and the plans above still read its nodes.
  state.effective_graph = std::move(result.graph);
  return state;
}

// The path without group compositing. Visibility keeps its all-ones default and both node maps
// stay empty. Without masks effective_graph stays empty too, which tells document_graph_snapshot
// to fall back to the document's own graph.
Result<CompositionState, std::string> derive_without_tree(const Document& document, const DerivationInputs& in,
                                                          std::span<const uint64_t> layer_ids,
                                                          std::span<const uint64_t> mask_ids,
                                                          CompositionState state) {
  const Graph* rendered = &in.graph;
  if (!in.masks.items.empty()) {
    auto composed = build_mask_composition({in.graph, layer_ids, in.blend_modes, in.opacities, in.masks.items});
    if (!composed.ok()) return fail(std::move(composed).error());
    state.effective_graph = std::move(composed).value();
    // Points into the state, where the graph now lives; the composed result has been moved from
    // and must not be read again.
    rendered = &*state.effective_graph;
  }
  auto compiled = validate_compositing_graph(*rendered, layer_ids.size(), mask_ids);
  if (!compiled.ok()) return fail(std::move(compiled).error());
  auto plans = prepare_adjustment_plans(document, rendered->nodes, in.check_capabilities);
  if (!plans.ok()) return fail(std::move(plans).error());
  state.compiled_graph = std::move(compiled).value();
  state.adjustment_plans = std::move(plans).value();
  return state;
}

// Compares each field that snapshot_for_cache records with the document's current value, starting
// with the plain numbers and ending with the whole graph.
bool cache_matches(const Document& document) {
  const auto& cache = document.compositing.cache;
  if (!cache || cache->width != document.width || cache->height != document.height) return false;
  // The lock gives null once the backend is gone, which counts as a mismatch. Holding the shared
  // pointer also keeps the backend alive during the comparison, so identity can't be confused with
  // a new object at the same address.
  const std::shared_ptr<NativeBackend> cached_backend = cache->compositor.lock();
  if (!document.compositing.backend || !cached_backend || cached_backend != document.compositing.backend) {
    return false;
  }
  if (cache->next_group_id != document.layers.next_group_id ||
      !layer_lists_equal(cache->layers, document.layers.records) ||
      !mask_state_equal(cache->masks, document.masks.state) ||
      cache->blend_modes.size() != document.layers.rasters.size()) {
    return false;
  }
  // An output argument the call requires; its value is not used here, since any change in the
  // rasters is a mismatch.
  uint64_t position = 0;
  if (raster_stack_changed_since_admission(document, cache->blend_modes, cache->opacities, position)) return false;
  const auto& tree = document.layers.groups;
  // Presence is compared first, so both trees exist by the time they are dereferenced.
  if (cache->group_tree.has_value() != tree.has_value() || (tree && !group_tree_eq(*cache->group_tree, *tree))) {
    return false;
  }
  return compositing_graph_eq(cache->graph, document.compositing.graph);
}

// Requires a filled cache, because the last line dereferences it; ensure_composition_cache calls
// this only after cache_matches returned true. That match also lets the cached blend modes stand
// in for a freshly collected list.
Result<void, std::string> quick_checks(const Document& document) {
  const NativeBackend* backend = document.compositing.backend.get();
  TAVELU_TRY(check_mask_planes_match_metadata(document));
  TAVELU_TRY(check_graph_adjustment_support(backend, document.compositing.graph.nodes, true));
  TAVELU_TRY(check_tree_adjustment_support(backend, document.layers.groups, true));
  if (!document.masks.state.items.empty()) {
    TAVELU_TRY(check_mask_coverage_supported(backend));
    TAVELU_TRY(check_mask_effects_supported(backend, document.masks.state.items));
  }
  return check_render_capabilities(document, document.compositing.cache->blend_modes);
}

// Copies values, so later edits to the document show up as differences. The backend is held weakly
// and the cache does not prolong its life. A field added here also needs a comparison in
// cache_matches, or a change to it would go unnoticed.
CompiledComposition snapshot_for_cache(const Document& document) {
  CompiledComposition cache;
  cache.masks = document.masks.state;
  cache.graph = document.compositing.graph;
  cache.layers = document.layers.records;
  cache.blend_modes = raster_blend_modes(document);
  cache.opacities = raster_opacities(document);
  cache.group_tree = document.layers.groups;
  cache.compositor = document.compositing.backend;
  cache.width = document.width;
  cache.height = document.height;
  cache.next_group_id = document.layers.next_group_id;
  return cache;
}

}  // namespace

// One entry per raster in stack order; derivations index this list by layer position.
std::vector<uint32_t> raster_blend_modes(const Document& document) {
  std::vector<uint32_t> modes;
  modes.reserve(document.layers.rasters.size());
  for (const Raster& raster : document.layers.rasters) modes.push_back(raster.blend_mode);
  return modes;
}

std::vector<uint8_t> raster_opacities(const Document& document) {
  std::vector<uint8_t> opacities;
  opacities.reserve(document.layers.rasters.size());
  for (const Raster& raster : document.layers.rasters) opacities.push_back(raster.opacity);
  return opacities;
}

Result<CompositionState, std::string> derive_composition_state(const Document& document,
                                                               const DerivationInputs& in) {
  // Counted before the first check, so derivations that fail are included.
  derivation_counter.fetch_add(1, std::memory_order_relaxed);
  const NativeBackend* backend = document.compositing.backend.get();
  const std::optional<GroupTree>& tree = in.tree;
  TAVELU_TRY(validate_layer_links(in.layers));
  if (in.check_capabilities) TAVELU_TRY(check_tree_adjustment_support(backend, tree, true));
  // Unlike the checks around it, this one runs in both modes and is handed the flag instead.
  TAVELU_TRY(check_graph_compositor_capabilities(backend, in.graph.nodes, in.check_capabilities));
  if (in.check_capabilities) {
    TAVELU_TRY(require_blend_mode_support(backend, in.graph.nodes, tree, in.blend_modes));
    TAVELU_TRY(check_backdrop_mixing_supported(backend, in.graph.nodes, tree));
  }
  const std::vector<uint64_t> layer_ids = layer_ids_of({in.layers.begin(), in.layers.end()});
  // Later steps use a layer's stack position as index into both lists, so the lengths must agree:
  // three layers with two opacities are refused here. An empty stack and one above the layer limit
  // are refused as well.
  if (in.blend_modes.size() != layer_ids.size() || in.opacities.size() != layer_ids.size() || layer_ids.empty() ||
      layer_ids.size() > kMaxRasterLayers) {
    return fail(std::string("Layer composition metadata does not match raster identities"));
  }
  // The ids that may own a mask, by kind. They come from the candidate layers and tree, not from
  // the document's, so the masks are judged against the edit being tried. Without a tree the group
  // list stays empty.
  MaskOwnerIds owners;
  owners.layers = layer_ids;
  if (tree) owners.groups = collect_group_ids(tree->groups);
  owners.adjustments = collect_adjustment_ids(tree);
  TAVELU_TRY(check_mask_state_budget(in.masks, document.width, document.height, owners));
  const std::vector<uint64_t> mask_ids = collect_mask_ids(in.masks.items);

  CompositionState state;
  if (!in.masks.items.empty()) {
    // Applies even to disabled masks, since the condition above looks at the whole list and not at
    // the enabled flag.
    if (!in.graph.linked) return fail(std::string("Raster masks require linked layer-filter composition"));
    if (in.check_capabilities) {
      TAVELU_TRY(check_mask_coverage_supported(backend));
      TAVELU_TRY(check_mask_effects_supported(backend, in.masks.items));
    }
    state.layer_has_mask = layers_with_masks(layer_ids, in.masks);
  }
  // Runs before the branch, so a tree that composites nothing is still validated although the
  // plain path then ignores it. The expansion that walks the tree relies on this having passed.
  if (tree) TAVELU_TRY(validate_group_tree(*tree, layer_ids, in.next_group_id));
  if (tree_composites_items(tree)) {
    return derive_through_tree(document, in, *tree, layer_ids, mask_ids, std::move(state));
  }
  return derive_without_tree(document, in, layer_ids, mask_ids, std::move(state));
}

Result<CompositionState, std::string> derive_composition_for_layer_list(const Document& document, const Graph& graph,
                                                                        const std::optional<GroupTree>& tree,
                                                                        std::span<const LayerRecord> layers,
                                                                        std::span<const uint32_t> blend_modes,
                                                                        uint64_t next_group_id, bool check) {
  std::vector<uint8_t> opacities;
  opacities.reserve(layers.size());
  // Records and rasters are parallel lists, so the index of a record finds its raster. If the
  // document holds ids {4, 5} with opacities {128, 200}, the candidate list {5, 8} yields {200,
  // 255}. This lets an edit try a reordered list or one with a layer not yet added.
  for (const LayerRecord& layer : layers) {
    const auto& records = document.layers.records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const LayerRecord& record) { return record.id == layer.id; });
    const auto index = static_cast<size_t>(found - records.begin());
    opacities.push_back(found != records.end() && index < document.layers.rasters.size()
                            ? document.layers.rasters[index].opacity
                            : uint8_t{255});
  }
  return derive_composition_state(
      document, {graph, tree, layers, blend_modes, opacities, next_group_id, document.masks.state, check});
}

Result<CompositionState, std::string> derive_current_composition(const Document& document, const MaskState& masks) {
  return derive_adjustment_composition(document, document.layers.groups, masks);
}

Result<CompositionState, std::string> derive_adjustment_composition(const Document& document,
                                                                    const std::optional<GroupTree>& tree,
                                                                    const MaskState& masks) {
  // Named locals because DerivationInputs only borrows: both lists must live until the derivation
  // returns.
  const std::vector<uint32_t> modes = raster_blend_modes(document);
  const std::vector<uint8_t> opacities = raster_opacities(document);
  return derive_composition_state(document, {document.compositing.graph, tree, document.layers.records, modes,
                                             opacities, document.layers.next_group_id, masks, true});
}

Result<void, std::string> refresh_composition_state(Document& document) {
  const std::vector<uint32_t> modes = raster_blend_modes(document);
  auto state = derive_composition_for_layer_list(document, document.compositing.graph, document.layers.groups,
                                                 document.layers.records, modes, document.layers.next_group_id, false);
  if (!state.ok()) return fail(std::move(state).error());
  install_composition_state(document, std::move(state).value());
  return {};
}

// The only function here that replaces the installed state. Dropping the cache makes the next
// ensure_composition_cache run the full prerequisites, even if the inputs happen to equal the old
// snapshot. The generation advances on every call, also for an identical state.
void install_composition_state(Document& document, CompositionState state) {
  document.compositing.cache.reset();
  document.compositing.installed = std::move(state);
  ++document.compositing.generation;
}

Result<bool, std::string> ensure_composition_cache(Document& document) {
  if (cache_matches(document)) {
    // A failure here returns the error but leaves the snapshot in place, so the next call takes
    // the same short path.
    TAVELU_TRY(quick_checks(document));
    return true;
  }
  // Must pass before the snapshot is taken, because the snapshot stands for inputs already proven
  // renderable. On failure the old snapshot stays; it describes earlier inputs and can match again
  // if the document goes back to them.
  TAVELU_TRY(check_render_prerequisites(document));
  if (document.compositing.backend) {
    document.compositing.cache = snapshot_for_cache(document);
  } else {
    document.compositing.cache.reset();
  }
  return false;
}

void commit_document_state(Document& document, Composition before, std::optional<RasterPart> raster_part,
                           std::optional<MaskChange> mask_part) {
  // A stroke still pending becomes its own step first, so its undo is kept.
  commit_pending_history_entry(document);
  // Built after the commit above, with the active layer as it is now, while the before-state was
  // captured by the caller ahead of the edit.
  DocumentState entry = new_metadata_history_entry(std::move(before), std::move(raster_part), document.layers.active);
  entry.mask_part = std::move(mask_part);
  document.history.pending = std::move(entry);
  commit_pending_document_state(document);
}

// Also usable by a caller that has already put its own structural entry in the pending slot.
void commit_pending_document_state(Document& document) {
  commit_pending_history_entry(document);
  document.display.render_error.reset();
  mark_document_fully_damaged(document);
}

Graph document_graph_snapshot(const Document& document) {
  // The effective graph takes precedence because it has masks and groups worked in, which the
  // document's own graph lacks. The result is a copy, so the caller may change it freely.
  if (const auto& effective = document.compositing.installed.effective_graph) return *effective;
  const Graph& graph = document.compositing.graph;
  // An enabled graph without nodes counts as none and gives the default stack, as a disabled one
  // does.
  if (graph.enabled && !graph.nodes.empty()) return graph;
  return build_default_layer_graph(raster_blend_modes(document));
}

uint64_t composition_derivation_count() { return derivation_counter.load(std::memory_order_relaxed); }

}  // namespace tavelu::engine
