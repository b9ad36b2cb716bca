/*
 * Carries a merge from checks to commit: refuse locked layers, resolve ids to stack indices,
 * compile and render a graph into a fresh buffer, then swap rasters, records, tree and graph in
 * one step. The render functions take the document as const and fill a separate pixel buffer, so a
 * failure there leaves the layers as they were. Of the functions here only commit_merged_layers
 * writes to the document, and it returns no error, so its caller must have derived and checked
 * each field of MergedLayers first.
 */
#include "engine/edits/merge_steps.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/capabilities.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/spare_planes.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/structural_edit.h"
#include "engine/graph/validation.h"
#include "engine/native_backend.h"

namespace tavelu::engine {

Result<void, std::string> check_merge_locks(std::span<const LayerRecord> records, std::span<const uint64_t> indices) {
  for (uint64_t index : indices) {
    if (records[index].pixel_locked) return fail(std::string("Unlock layer pixels before merging these layers"));
  }
  // A separate pass keeps the answer independent of layer order: for indices {0, 1} with layer 0
  // alpha-locked and layer 1 pixel-locked, the pixel lock is still the one reported.
  for (uint64_t index : indices) {
    if (records[index].alpha_locked) return fail(std::string("Unlock layer transparency before merging these layers"));
  }
  return {};
}

// The result follows the order of the ids and keeps repeats, so a caller that needs ascending
// indices has to sort it. The first unknown id ends the call without a partial list.
Result<std::vector<uint64_t>, std::string> map_layer_ids_to_indices(const Document& document,
                                                                    std::span<const uint64_t> layer_ids) {
  std::vector<uint64_t> indices;
  indices.reserve(layer_ids.size());
  for (uint64_t id : layer_ids) {
    const std::optional<uint64_t> index = layer_index_of(document, id);
    if (!index) return fail(std::string("Group references a missing raster"));
    indices.push_back(*index);
  }
  return indices;
}

Result<void, std::string> render_steps_into(const NativeBackend& backend, std::span<const GraphStep> steps,
                                            std::span<const CompositeLayer> layers, const AdjustmentPlans* plans,
                                            uint64_t width, uint64_t height, std::vector<uint32_t>& target) {
  const LookupTables tables = plans ? LookupTables(plans->tables) : LookupTables{};
  const std::span<const HslAdjustment> hsl =
      plans ? std::span<const HslAdjustment>(plans->hsl) : std::span<const HslAdjustment>{};
  std::vector<CompositeStep> program;
  program.reserve(steps.size());
  for (const GraphStep& step : steps) program.push_back(to_composite_step(step));
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(height);
  // The view borrows the target's storage and nothing here resizes it, so the caller must size it
  // to width x height beforehand.
  const RasterView destination{target.data(), target.size(), w, h, w, 0, 0, 0};
  return backend.render_adjustments(program, layers, {}, tables, hsl, w, h, destination);
}

Result<std::vector<uint32_t>, std::string> render_merge_subtree(const Document& document, const Graph& graph) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  const NativeBackend* backend = document.compositing.backend.get();
  TAVELU_TRY(check_group_compositing_supported(backend));
  auto steps = validate_compositing_graph(graph, document.layers.rasters.size(), {});
  if (!steps.ok()) return fail(std::move(steps).error());
  std::vector<CompositeLayer> layers;
  layers.reserve(document.layers.rasters.size());
  // Every raster is listed, even one the graph does not use, to match the raster count the graph
  // was validated against.
  for (const Raster& raster : document.layers.rasters) layers.push_back(composite_layer_of(raster));
  std::vector<uint32_t> target(document.width * document.height, 0);
  auto plans = prepare_adjustment_plans(document, graph.nodes, true);
  if (!plans.ok()) return fail(std::move(plans).error());
  TAVELU_TRY(render_steps_into(*backend, steps.value(), layers, plans.value().get(), document.width, document.height,
                               target));
  return target;
}

void commit_merged_layers(Document& document, MergedLayers merged) {
  commit_structural_edit(document, std::move(merged.composition), [&](Document& d) {
    InsertRemoveRasterPart part;
    part.active_layer = d.layers.active;
    // Taking from the highest index down keeps the lower indices valid: for {1, 2}, raster 2
    // leaves first and raster 1 has not moved. Going up, taking 1 would shift 2 into its place.
    for (auto index = merged.merged_indices.rbegin(); index != merged.merged_indices.rend(); ++index) {
      detail::require(*index < d.layers.rasters.size(), "A merged raster lies inside the raster list");
      part.insertions.emplace_back(*index, share_raster(take_raster_at(d.layers.rasters, *index)));
    }
    std::reverse(part.insertions.begin(), part.insertions.end());
    // The position counts in the list that is left after the removals. Merging 1 and 2 of four
    // rasters leaves two, and position 1 puts the result between them. A stamp removes nothing and
    // lands at the end.
    insert_raster_at(d.layers.rasters, merged.merged_position, std::move(merged.merged));
    part.removals = {merged.merged_position};
    d.layers.records = std::move(merged.records);
    // An empty tree is installed too, which is how a flatten drops the groups.
    d.layers.groups = std::move(merged.tree);
    d.layers.next_layer_id = merged.next_layer_id;
    d.layers.active = merged.merged_position;
    d.layers.selected_ids.clear();
    d.masks.state.target = PaintTarget{};
    d.compositing.graph = std::move(merged.graph);
    return StorageChange{std::move(part), std::nullopt};
  });
}

Graph clone_effective_graph(const Document& document) {
  const std::optional<Graph>& effective = document.compositing.installed.effective_graph;
  return clone_graph(effective ? *effective : document.compositing.graph);
}

bool any_layer_uses_blend_mode(std::span<const uint64_t> indices, std::span<const Raster> rasters) {
  return std::any_of(indices.begin(), indices.end(), [&](uint64_t index) { return rasters[index].blend_mode != 0; });
}

}  // namespace tavelu::engine
