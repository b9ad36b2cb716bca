#pragma once
// Whether a document state can be trusted: the checks of a Composition
// snapshot, of the layer selection and the selection planes, of a live
// document's mask storage, and of a whole live document. Every check answers
// nothing or the first message that applies and changes nothing.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/document/composition.h"
#include "engine/document/record_checks.h"
#include "engine/masks/mask_invariants.h"

namespace tavelu::engine {

struct Document;

// Document info, stored transform, linked blends, allocators, layer
// identities and links, the group tree with its expansions, then the masks.
Result<void, std::string> validate_composition_metadata(const Composition& state);
// The group-tree expansion with every raster opaque, no masks and no forcing.
Result<Graph, std::string> check_composition_metadata(const GroupTree& tree, const Graph& graph,
                                                      std::span<const uint64_t> layer_ids,
                                                      std::span<const uint32_t> blend_modes);
Result<void, std::string> validate_layer_selection(const Composition& state, uint64_t active_layer);
Result<void, std::string> validate_selection_size(const SharedSelectionWire& current,
                                                  const SharedSelectionWire& previous, uint64_t width,
                                                  uint64_t height);

// The ids of the document's layers, groups and adjustments.
MaskOwnerIds document_mask_owners(const Document& document);
// The mask metadata against the owners, then the byte-plane budget.
Result<void, std::string> check_mask_state_budget(const MaskState& masks, uint64_t width, uint64_t height,
                                                  const MaskOwnerIds& owners);
Result<void, std::string> check_mask_planes_match_metadata(const Document& document);
Result<void, std::string> check_mask_owners_and_budget(const Document& document, const MaskState& masks);
Result<void, std::string> validate_mask_state(const Document& document);

// The document renders with the loaded backend.
Result<void, std::string> check_render_prerequisites(const Document& document);
// Limits, storage sizes, the snapshot, the selections, the masks, then the
// render prerequisites: the whole live document is valid and renderable.
Result<void, std::string> validate_document_state(const Document& document);

}  // namespace tavelu::engine
