/*
 * Compares the wanted values with one layer's raster and record, then takes one of three ways out:
 * no change, a metadata history step, or a structural edit. Visibility, opacity and blend mode sit
 * on the raster, while locks and label sit on the record at the same index. The structural path
 * builds lists, graph and derived state on the side and commits them last, so an error from those
 * steps leaves the layer as it was.
 */
#include "engine/edits/layer_properties.h"

#include <utility>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/structural_edit.h"
#include "engine/graph/linked_graph.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

LayerRecord with_organisation(LayerRecord record, const LayerProperties& values) {
  record.alpha_locked = values.alpha_locked;
  record.pixel_locked = values.pixel_locked;
  record.position_locked = values.position_locked;
  record.color_label = values.color_label;
  return record;
}

}  // namespace

// The index is not checked here, so the caller must pass one that exists. Any non-zero stored
// visibility reads as true.
LayerProperties current_layer_properties(const Document& document, uint64_t index) {
  const Raster& raster = document.layers.rasters[index];
  const LayerRecord& record = document.layers.records[index];
  return {raster.visible != 0,         raster.opacity,      raster.blend_mode,         record.alpha_locked,
          record.pixel_locked,         record.position_locked, record.color_label};
}

Result<void, std::string> set_layer_properties(Document& document, uint64_t index, const LayerProperties& values,
                                               const BeforeChange& before_change) {
  if (index >= document.layers.rasters.size()) return fail(std::string(kLayerDoesNotExistMessage));
  // This tests the requested mode, not a change of mode: without a backend, even a lock change
  // fails if the values carry a non-zero blend mode.
  if (values.blend_mode != 0 && !document.compositing.backend) {
    return fail(std::string(kLayerCompositorNotLoadedMessage));
  }
  const Raster& raster = document.layers.rasters[index];
  const LayerRecord& record = document.layers.records[index];
  LayerRecord edited = with_organisation(record, values);
  const bool composited_same = (raster.visible != 0) == values.visible && raster.opacity == values.opacity &&
                               raster.blend_mode == values.blend_mode;
  if (composited_same) {
    if (edited == record) {
      // The hook runs here too, so it fires on each successful call, even one that changes
      // nothing.
      run_before_change(before_change);
      return {};
    }
    TAVELU_TRY(check_render_prerequisites(document));
    run_before_change(before_change);
    MetadataEdit edit = LayerRecordEdit{index, std::move(edited)};
    push_metadata_history(document, edit);
    return {};
  }

  std::vector<uint32_t> modes = raster_blend_modes(document);
  std::vector<uint8_t> opacities = raster_opacities(document);
  modes[index] = values.blend_mode;
  opacities[index] = values.opacity;
  std::vector<LayerRecord> records = document.layers.records;
  // A copy, because the commit below still has to move the edited record into the document.
  records[index] = edited;
  const Graph& current = document.compositing.graph;
  Graph graph;
  // A linked graph is rebuilt from the blend modes, so it needs the new list. The layer list
  // itself stays the same, hence the same ids twice.
  if (current.linked) {
    const std::vector<uint64_t> ids = layer_ids_of(document.layers.records);
    auto rebuilt = build_linked_graph(current, {modes, ids, ids, std::nullopt, std::nullopt});
    if (!rebuilt.ok()) return fail(std::move(rebuilt).error());
    graph = std::move(rebuilt).value();
  } else {
    graph = clone_graph(current);
  }
  auto state = derive_composition_state(document, {graph, document.layers.groups, records, modes, opacities,
                                                   document.layers.next_group_id, document.masks.state, true});
  if (!state.ok()) return fail(std::move(state).error());
  // The errors returned above come before this call, so a refused edit never runs the hook.
  run_before_change(before_change);

  // The callback moves the record and graph out of this function's locals, so it may run only
  // once.
  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    Raster& target = d.layers.rasters[index];
    target.visible = values.visible ? 1 : 0;
    target.opacity = values.opacity;
    target.blend_mode = values.blend_mode;
    d.layers.records[index] = std::move(edited);
    d.compositing.graph = std::move(graph);
    return StorageChange{};
  });
  return {};
}

}  // namespace tavelu::engine
