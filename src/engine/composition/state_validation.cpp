/*
 * Checks document state from a Composition snapshot up to a whole live document and stops at the
 * first failure. validate_document_state tests sizes and storage first, takes one snapshot for the
 * metadata and selection checks, and ends with the live masks and the render backend. Within the
 * metadata, layer identities are settled before links, groups and masks, because those checks are
 * given the layer ids. Graph expansions and derivations made on the way serve only for their
 * verdict.
 */
#include "engine/composition/state_validation.h"

#include <algorithm>
#include <vector>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/composition/group_expansion.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/document/name_rules.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

// This is 2^32. An allocator may reach it, and since layer ids stay below their allocator, the
// largest possible layer id is 4294967295.
constexpr uint64_t kIdentityLimit = 4294967296;

auto refuse(const char* message) { return fail(std::string(message)); }

// The mask state of a document in which no mask was ever allocated: a nonzero next_id fails even
// when the list is empty.
bool initial_mask_state(const MaskState& masks) {
  return masks.version == 1 && masks.items.empty() && masks.next_id == 0 &&
         masks.target.kind == PaintTarget::Kind::kLayerPixels;
}

std::vector<uint32_t> blend_modes_of(const Composition& state) {
  std::vector<uint32_t> modes;
  for (const LayerComposition& layer : state.layers) modes.push_back(layer.blend_mode);
  return modes;
}

std::vector<uint8_t> opacities_of(const Composition& state) {
  std::vector<uint8_t> opacities;
  for (const LayerComposition& layer : state.layers) opacities.push_back(layer.opacity);
  return opacities;
}

// Compares each linked blend node with the mode stored on its layer. An entry without a blend node
// has no mode to compare and is passed over.
Result<void, std::string> check_linked_blends(const Composition& state) {
  auto entries = validate_linked_graph(state.graph, state.layers.size());
  if (!entries.ok()) return fail(std::move(entries).error());
  for (size_t k = 0; k < entries.value().size() && k < state.layers.size(); ++k) {
    const auto& blend_node = entries.value()[k].blend_node;
    const auto* blend = blend_node ? blend_node->kind.get_if<NodeKind::Blend>() : nullptr;
    if (blend != nullptr && blend_mode_id(blend->mode) != state.layers[k].blend_mode) {
      return refuse("Linked blend mode differs from its layer");
    }
  }
  return {};
}

// The first bad record ends the loop through `valid`. With next_layer_id at 4, the ids may be 1, 2
// and 3 in any order, but not 0, 4 or a repeat.
Result<void, std::string> check_layer_identities(const Composition& state) {
  const auto& records = state.layer_metadata;
  bool valid = state.next_layer_id >= 1 && state.next_layer_id <= kIdentityLimit &&
               records.size() == state.layers.size();
  for (size_t i = 0; valid && i < records.size(); ++i) {
    const LayerRecord& record = records[i];
    const bool repeated = std::any_of(records.begin(), records.begin() + static_cast<ptrdiff_t>(i),
                                      [&](const LayerRecord& earlier) { return earlier.id == record.id; });
    valid = record.id != 0 && record.id < state.next_layer_id && !repeated && is_valid_layer_name(record.name);
  }
  if (!valid) return refuse("Invalid layer identities or names");
  return {};
}

}  // namespace

Result<void, std::string> validate_composition_metadata(const Composition& state) {
  TAVELU_TRY(validate_document_info(state.document_info));
  if (state.last_transform) TAVELU_TRY(validate_stored_transform(*state.last_transform));
  if (state.graph.linked) TAVELU_TRY(check_linked_blends(state));
  if (state.next_group_id > kIdentityLimit) return refuse("Invalid group allocator");
  // Without layer records there are no stable ids for groups or masks to refer to, so the tree,
  // masks and layer allocator must all be in their initial state. Nothing further needs checking
  // then.
  if (state.layer_metadata.empty()) {
    if (state.groups || !initial_mask_state(state.raster_masks)) {
      return refuse("Group trees require stable raster identities");
    }
    if (state.next_layer_id != 0) return refuse("Missing layer identities");
    return {};
  }
  // This comes first because the links, the tree and the mask owners below all work from these
  // ids.
  TAVELU_TRY(check_layer_identities(state));
  TAVELU_TRY(validate_layer_links(state.layer_metadata));
  MaskOwnerIds owners;
  owners.layers = layer_ids_of(state.layer_metadata);
  if (const auto& tree = state.groups) {
    if (tree_composites_items(tree) && !state.graph.linked)
      return refuse("Groups require linked layer-filter composition");
    TAVELU_TRY(validate_group_tree(*tree, owners.layers, state.next_group_id));
    const std::vector<uint32_t> modes = blend_modes_of(state);
    if (tree_composites_items(tree)) {
      // The expanded graph is dropped; only its success counts.
      TAVELU_TRY(check_composition_metadata(*tree, state.graph, owners.layers, modes));
    }
    if (!tree->adjustments.empty()) {
      const std::vector<uint8_t> opacities = opacities_of(state);
      // The last argument forces the expansion, so an adjustment without any present effect is
      // still expanded and checked. Unlike the check above, this one uses the real opacities and
      // masks.
      TAVELU_TRY(expand_group_graph({*tree, state.graph, owners.layers, modes, opacities, state.raster_masks, true}));
    }
    // Group and adjustment ids join the owners only after the tree has passed, so the mask check
    // below receives the complete set.
    owners.groups = collect_group_ids(tree->groups);
    owners.adjustments = collect_adjustment_ids(tree);
  }
  return validate_raster_mask_metadata(state.raster_masks, owners);
}

Result<Graph, std::string> check_composition_metadata(const GroupTree& tree, const Graph& graph,
                                                      std::span<const uint64_t> layer_ids,
                                                      std::span<const uint32_t> blend_modes) {
  // One opacity of 255 per layer id keeps the spans the same length. The real opacities and masks
  // play no part in this result.
  const std::vector<uint8_t> opaque(layer_ids.size(), 255);
  const MaskState no_masks;
  auto expanded = expand_group_graph({tree, graph, layer_ids, blend_modes, opaque, no_masks, false});
  if (!expanded.ok()) return fail(std::move(expanded).error());
  return std::move(expanded).value().graph;
}

// An empty selection is valid, while a list of one is refused. With layers 5, 7, 9 and index 1
// active, {7, 9} passes, {9, 7} fails on order, {5, 9} lacks the active layer, and {7, 7} fails
// because each layer id is collected once.
Result<void, std::string> validate_layer_selection(const Composition& state, uint64_t active_layer) {
  const uint64_t rasters = state.layers.size();
  if (active_layer >= rasters) return refuse("Invalid active layer");
  const auto& selected = state.selected_layer_ids;
  if (selected.empty()) return {};
  std::vector<uint64_t> ids = layer_ids_of(state.layer_metadata);
  // Layers without records are known by position, counted from 1.
  if (state.layer_metadata.empty()) {
    for (uint64_t k = 0; k < rasters; ++k) ids.push_back(k + 1);
  }
  // The selection must be exactly the layer ids it names, in layer order.
  std::vector<uint64_t> in_layer_order;
  for (uint64_t id : ids) {
    if (std::find(selected.begin(), selected.end(), id) != selected.end()) in_layer_order.push_back(id);
  }
  // The id count is compared before ids[active_layer] is read, which keeps that index in range.
  if (selected.size() == 1 || ids.size() != rasters || in_layer_order != selected ||
      std::find(selected.begin(), selected.end(), ids[active_layer]) == selected.end()) {
    return refuse("Invalid selected layer identities or active membership");
  }
  return {};
}

Result<void, std::string> validate_selection_size(const SharedSelectionWire& current,
                                                  const SharedSelectionWire& previous, uint64_t width,
                                                  uint64_t height) {
  // A plane that is not set has no dimensions and passes.
  for (const SharedSelectionWire* plane : {&current, &previous}) {
    if (*plane && ((*plane)->width != width || (*plane)->height != height)) {
      return refuse("Selection dimensions differ from the document");
    }
  }
  return {};
}

// Reads the live document, whereas validate_composition_metadata collects the same owners from a
// snapshot.
MaskOwnerIds document_mask_owners(const Document& document) {
  MaskOwnerIds owners;
  owners.layers = layer_ids_of(document.layers.records);
  if (document.layers.groups) owners.groups = collect_group_ids(document.layers.groups->groups);
  owners.adjustments = collect_adjustment_ids(document.layers.groups);
  return owners;
}

Result<void, std::string> check_mask_state_budget(const MaskState& masks, uint64_t width, uint64_t height,
                                                  const MaskOwnerIds& owners) {
  TAVELU_TRY(validate_raster_mask_metadata(masks, owners));
  return check_mask_budget(width, height, masks.items.size());
}

Result<void, std::string> check_mask_planes_match_metadata(const Document& document) {
  return check_mask_planes(document.masks.state, document.masks.planes, document.width, document.height);
}

// The masks are a parameter, so a candidate state can be checked against the document's present
// owners and size before it is stored.
Result<void, std::string> check_mask_owners_and_budget(const Document& document, const MaskState& masks) {
  return check_mask_state_budget(masks, document.width, document.height, document_mask_owners(document));
}

Result<void, std::string> validate_mask_state(const Document& document) {
  TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
  return check_mask_planes_match_metadata(document);
}

Result<void, std::string> check_render_prerequisites(const Document& document) {
  const NativeBackend* backend = document.compositing.backend.get();
  TAVELU_TRY(check_graph_compositor_capabilities(backend, document.compositing.graph.nodes, true));
  const auto& tree = document.layers.groups;
  // With a mask or an adjustment present, deriving the composition must succeed too. The mask
  // state is checked first because the derivation takes it as input, and callers may reach this
  // function without validate_mask_state.
  if (!document.masks.state.items.empty() || (tree && !tree->adjustments.empty())) {
    TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
    TAVELU_TRY(check_mask_planes_match_metadata(document));
    TAVELU_TRY(derive_current_composition(document, document.masks.state));
  }
  return check_render_capabilities(document, raster_blend_modes(document));
}

Result<void, std::string> validate_document_state(const Document& document) {
  const uint64_t pixels = document.width * document.height;
  // The canvas size and the mask count are accepted before the product below is formed. A canvas
  // of 1000 by 1000 with 3 masks then counts 3,000,000 samples against the budget.
  if (!check_canvas_geometry(document.width, document.height, document.layers.rasters.size()).ok() ||
      document.masks.state.items.size() > kMaxRasterMasks) {
    return refuse(kCanvasGeometryMessage);
  }
  if (pixels * document.masks.state.items.size() > kMaskSampleBudget) {
    return refuse("Raster masks exceed the logical byte-plane budget");
  }
  // The composite and every raster must hold exactly one element per canvas pixel, because region
  // access computes offsets as y * width + x.
  const bool storage_fits = document.display.composite.size() == pixels &&
                            std::all_of(document.layers.rasters.begin(), document.layers.rasters.end(),
                                        [&](const Raster& raster) { return raster.pixels.size() == pixels; });
  if (!storage_fits) return refuse("Owner movement source storage does not match the canvas");
  // One snapshot serves both checks below, so they judge the same state.
  const Composition snapshot = snapshot_document_state(document);
  TAVELU_TRY(validate_composition_metadata(snapshot));
  TAVELU_TRY(validate_layer_selection(snapshot, document.layers.active));
  TAVELU_TRY(validate_selection_size(document.selection.current, document.selection.previous, document.width,
                                     document.height));
  TAVELU_TRY(validate_mask_state(document));
  return check_render_prerequisites(document);
}

}  // namespace tavelu::engine
