/*
 * Adds one raster layer directly above an existing one, either as a copy of that layer or from
 * supplied pixels. Both entry points check limits first, then build a candidate of records, graph
 * and tree, derive the composition from it, and only then commit. Inside the commit, raster,
 * records, id counter, active index and selected list change together, so rasters and records keep
 * matching positions. The new layer's id is read from the document's counter early, but the
 * counter advances only during the commit, so a refused edit uses up no id.
 */
#include "engine/edits/layer_creation.h"

#include <memory>
#include <utility>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/document/pixel_writes.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/mask_owners.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

// A null plane fits any document, since it has no dimensions to compare.
bool selection_fits(const SharedSelectionWire& plane, const Document& document) {
  return !plane || (plane->width == document.width && plane->height == document.height);
}

// The candidate layer list, graph and tree with a new layer above `below`.
struct LayerCandidate {
  std::vector<LayerRecord> records;
  Graph graph;
  std::optional<GroupTree> tree;
};

// Works on copies, so a failure in linking, graph or tree leaves the document as it was. `below`
// must be a valid layer index.
Result<LayerCandidate, std::string> candidate_with_layer_above(const Document& document, uint64_t below,
                                                               LayerRecord record,
                                                               std::optional<LinkedFilterSource> filter_source) {
  LayerCandidate candidate;
  // Saved now because the record is moved into the list before the tree needs its id.
  const uint64_t new_id = record.id;
  candidate.records = document.layers.records;
  // With records {4, 6}, `below` = 0 and a new id 9, the list becomes {4, 9, 6}. The tree copy
  // gets the same neighbour order, after the layer below.
  insert_layer_record_at(candidate.records, below + 1, std::move(record));
  TAVELU_TRY(carry_layer_links(document.layers.records, candidate.records));
  auto graph = relink_graph_for_layers(document, candidate.records, filter_source);
  if (!graph.ok()) return fail(std::move(graph).error());
  candidate.graph = std::move(graph).value();
  if (document.layers.groups) {
    GroupTree tree = clone_group_tree(*document.layers.groups);
    TAVELU_TRY(insert_layer_beside(tree, document.layers.records[below].id, new_id, InsertSide::kAfter));
    candidate.tree = std::move(tree);
  }
  return candidate;
}

// Inserts the new raster and record above `below` and makes the layer the
// active and only selected one.
void install_layer_above(Document& document, uint64_t below, Raster raster, LayerCandidate& candidate) {
  // Uses the same index as the candidate's record, below + 1, which keeps rasters and records
  // parallel.
  insert_raster_at(document.layers.rasters, below + 1, std::move(raster));
  document.layers.records = std::move(candidate.records);
  // The candidate's id was the counter's value, so it advances here to keep the next layer from
  // repeating it.
  ++document.layers.next_layer_id;
  document.layers.active = below + 1;
  document.layers.selected_ids.clear();
  document.compositing.graph = std::move(candidate.graph);
  // A candidate has no tree only when the document has none, so there is nothing to clear in the
  // other case.
  if (candidate.tree) document.layers.groups = std::move(candidate.tree);
}

}  // namespace

// Without `copied` the result is an exact duplicate, mask included. With it, the pixels and both
// selection planes come from the caller, and the layer attributes still come from the source.
Result<void, std::string> create_layer_from_copy(Document& document, uint64_t source_index,
                                                 std::optional<CopiedPixels> copied,
                                                 const BeforeChange& before_change) {
  // These refusals apply to supplied pixels alone; an exact duplicate is allowed in a document
  // with adjustments or masks.
  if (copied) {
    if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
    if (has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
    if (copied->pixels.size() != document.pixel_count()) return fail(std::string("Invalid copied pixel count"));
    if (!selection_fits(copied->selection_current, document) || !selection_fits(copied->selection_previous, document)) {
      return fail(std::string("Selection dimensions differ from the document"));
    }
  }
  if (source_index >= document.layers.rasters.size()) return fail(std::string(kLayerDoesNotExistMessage));
  TAVELU_TRY(check_layer_capacity(document.width, document.height, document.layers.rasters.size()));
  if (document.layers.next_layer_id >= kLayerIdLimit) return fail(std::string(kLayerIdentityLimitMessage));

  const LayerRecord& source = document.layers.records[source_index];
  LayerRecord record;
  record.name = source.name;
  record.id = document.layers.next_layer_id;
  record.color_label = source.color_label;
  // Locks follow an exact duplicate only; a layer with supplied pixels keeps the lock defaults of
  // a new record.
  if (!copied) {
    record.alpha_locked = source.alpha_locked;
    record.pixel_locked = source.pixel_locked;
    record.position_locked = source.position_locked;
  }
  const uint64_t new_id = record.id;
  auto candidate =
      candidate_with_layer_above(document, source_index, std::move(record), LinkedFilterSource{source.id, new_id});
  if (!candidate.ok()) return fail(std::move(candidate).error());
  const std::vector<uint32_t> modes = source_blend_modes_for_layer_list(document, candidate->records, source_index);
  const std::vector<uint8_t> opacities = source_opacities_for_layer_list(document, candidate->records, source_index);
  // Staging the masks wants no open stroke, so a contact ends before it.
  run_before_change(before_change);
  // Staging leaves the document's masks in place; the result is used by the derivation below and
  // published in the commit.
  auto staged = stage_layer_mask_copy(document, source_index, new_id);
  if (!staged.ok()) return fail(std::move(staged).error());
  // Derived from the staged masks rather than the document's, so the composition already accounts
  // for the new layer's mask.
  auto state = derive_composition_state(document, {candidate->graph, candidate->tree, candidate->records, modes,
                                                   opacities, document.layers.next_group_id, staged->masks, true});
  if (!state.ok()) return fail(std::move(state).error());
  std::optional<MaskPlane> plane = copy_staged_mask_plane(document.masks.planes, staged.value());

  // Read after the callback, so pixels that a finished contact wrote are part of the copy.
  const Raster& original = document.layers.rasters[source_index];
  Raster raster;
  if (copied) {
    raster.pixels = std::move(copied->pixels);
    raster.blend_mode = original.blend_mode;
    raster.visible = original.visible;
    raster.opacity = original.opacity;
  } else {
    raster = original;
  }
  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    StorageChange change;
    // Records the new layer's position and the active index from before the edit, so it must
    // precede the install. The raster slot is null because nothing is removed.
    change.raster_part = OneRasterPart{source_index + 1, d.layers.active, nullptr};
    // Both planes are replaced even when the supplied ones are null, which clears the document's.
    if (copied) {
      d.selection.current = std::move(copied->selection_current);
      d.selection.previous = std::move(copied->selection_previous);
    }
    install_layer_above(d, source_index, std::move(raster), candidate.value());
    change.mask_part = publish_mask_owner_change(d, std::move(staged).value(), std::move(plane));
    return change;
  });
  return {};
}

// Refusals come before the commit, so the cut and the new layer happen together or not at all. A
// null `replacement` leaves the active layer's pixels alone.
Result<void, std::string> transfer_pixels_to_new_layer(Document& document, std::vector<uint32_t> pixels,
                                                       const SourceReplacement* replacement) {
  if (has_adjustment_items(document)) return fail(std::string(kAdjustmentsUnsupportedMessage));
  const uint64_t count = document.layers.rasters.size();
  // The budget counts the new layer too: three layers of 100 x 100 need 4 x 10000 = 40000 pixels
  // to fit.
  if (pixels.size() != document.pixel_count() || count >= kMaxRasterLayers ||
      (count + 1) * pixels.size() > kPixelBudget || document.layers.next_layer_id >= kLayerIdLimit) {
    return fail(std::string("Layer dimensions, count or identity limit exceeded"));
  }
  const Graph& graph = document.compositing.graph;
  // An enabled free graph is refused, while a disabled graph passes whether linked or not.
  if (graph.enabled && !graph.linked) return fail(std::string("Link the layer stack before inserting pasted pixels"));
  const uint64_t active = document.layers.active;
  if (replacement) {
    const LayerRecord& layer = document.layers.records[active];
    if (layer.pixel_locked) return fail(std::string("Cannot cut a pixel-locked layer"));
    if (layer.alpha_locked) return fail(std::string("Cannot cut an alpha-locked layer"));
    const SourceReplacement& r = *replacement;
    // Sides are checked against the canvas before the product, so it cannot overflow.
    const bool inside = r.width >= 1 && r.height >= 1 && r.x <= document.width && r.y <= document.height &&
                        r.width <= document.width - r.x && r.height <= document.height - r.y;
    // The corner is tested before the subtraction, which would wrap for unsigned values. On a
    // canvas 100 wide, x = 90 leaves 10 columns, so a width of 20 fails; x = 100 leaves 0, which
    // no width of at least 1 can fit.
    if (!inside || r.width * r.height != r.pixels.size()) {
      return fail(std::string("Invalid source replacement region"));
    }
  }
  LayerRecord record;
  record.id = document.layers.next_layer_id;
  auto candidate = candidate_with_layer_above(document, active, std::move(record), std::nullopt);
  if (!candidate.ok()) return fail(std::move(candidate).error());
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, candidate->records);
  auto state = derive_composition_for_layer_list(document, candidate->graph, candidate->tree, candidate->records,
                                                 modes, document.layers.next_group_id, true);
  if (!state.ok()) return fail(std::move(state).error());

  // Only the pixels are set; blend mode, visibility and opacity keep the defaults of a new raster.
  Raster raster;
  raster.pixels = std::move(pixels);
  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    StorageChange change;
    change.raster_part = OneRasterPart{active + 1, active, nullptr};
    // The index `active` still names the cut layer here and after the install, because the new
    // layer goes in one position above it.
    if (replacement) {
      // The cut's tiles are captured into the same step as the new layer.
      (void)write_layer_pixels(d, active, {replacement->x, replacement->y, replacement->width, replacement->height},
                               replacement->pixels);
    }
    install_layer_above(d, active, std::move(raster), candidate.value());
    d.masks.state.target = PaintTarget{};
    // Without a current selection, the previous one stays as it was.
    if (d.selection.current) {
      d.selection.previous = std::move(d.selection.current);
      d.selection.current.reset();
    }
    return change;
  });
  return {};
}

}  // namespace tavelu::engine
