/*
 * Judges edits before pixels are written: whether a layer accepts one, which pixels a move or
 * transform works on, and whether a contact can open on a raster mask. The layer check and the
 * target resolution take a const document and only answer, while the mask admission changes
 * document state and depends on the order of its steps. Masks are found by id, and for a contact
 * their visibility follows from the owner, which may be a layer, a group or an adjustment.
 */
#include "engine/contact/paint_admission.h"

#include <algorithm>

#include "engine/composition/derivation.h"
#include "engine/composition/mask_composition.h"
#include "engine/document/document.h"
#include "engine/edits/edit_refusals.h"
#include "engine/history/history.h"
#include "engine/render/mask_render_storage.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

ActionError refusal(const char* code, const char* message) { return new_action_error(code, message); }

// Points into the document's own list, so use the result before the masks change; null means no
// mask has this id.
const MaskMetadata* find_mask(const Document& document, uint64_t mask_id) {
  const auto& items = document.masks.state.items;
  auto found = std::find_if(items.begin(), items.end(), [&](const MaskMetadata& item) { return item.id == mask_id; });
  return found == items.end() ? nullptr : &*found;
}

// Gives the position in the record list, not the id: with ids 7, 3, 9 in that order, id 9 gives 2.
std::optional<uint64_t> layer_index_of(const Document& document, uint64_t layer_id) {
  const auto& records = document.layers.records;
  auto found = std::find_if(records.begin(), records.end(), [&](const LayerRecord& r) { return r.id == layer_id; });
  if (found == records.end()) return std::nullopt;
  return static_cast<uint64_t>(found - records.begin());
}

// A layer owner missing from the records counts as hidden, as does an owner kind that no case
// matches.
bool owner_visible(const Document& document, const MaskOwner& owner) {
  switch (owner.kind) {
    case MaskOwnerKind::kLayer: {
      const std::optional<uint64_t> index = layer_index_of(document, owner.id);
      return index && layer_effectively_visible(document, *index);
    }
    case MaskOwnerKind::kGroup:
      return group_effectively_visible(document, owner.id);
    case MaskOwnerKind::kAdjustment:
      return adjustment_effectively_visible(document, owner.id);
  }
  return false;
}

}  // namespace

ActionError mask_editing_pending_error() {
  return refusal("mask_editing_pending", kMasksUnsupportedMessage);
}

Result<void, ActionError> check_layer_edit_admission(EditKind kind, const Document& document, uint64_t layer) {
  if (kind != EditKind::none && document.masks.state.target.kind == PaintTarget::Kind::kMask) {
    return fail(refusal("mask_target_pending", "This operation edits layer pixels. Select Pixels before continuing."));
  }
  // One mask anywhere in the document is enough to refuse a transform, even if another layer owns
  // it; a plain pixel edit passes this test.
  if (kind == EditKind::pixel_transform && !document.masks.state.items.empty()) {
    return fail(mask_editing_pending_error());
  }
  // Kind none leaves before the lookup, so it needs no valid index. For the other kinds `layer` is
  // a position in the records, not a layer id.
  if (kind == EditKind::none) return {};
  const LayerRecord& record = document.layers.records.at(layer);
  if (record.pixel_locked) return fail(refusal("pixel_locked", "Unlock layer pixels before editing them"));
  if (kind == EditKind::pixel_transform && record.position_locked) {
    return fail(refusal("position_locked", "Unlock layer position before transforming its pixels"));
  }
  return {};
}

Result<MaskContactAdmission, std::string> select_mask_paint_target(Document& document, uint64_t mask_id) {
  if (document.history.pending) return fail(std::string(kFinishContactBeforeMaskChange));
  auto cached = ensure_composition_cache(document);
  if (!cached.ok()) return fail(std::move(cached).error());
  const auto& planes = document.masks.planes;
  auto plane = std::find_if(planes.begin(), planes.end(), [&](const MaskPlane& p) { return p.id == mask_id; });
  if (plane == planes.end()) return fail(std::string("Raster mask does not exist"));
  const uint64_t index = static_cast<uint64_t>(plane - planes.begin());
  const MaskMetadata* mask = find_mask(document, mask_id);
  if (mask == nullptr) return fail(std::string("Raster mask does not exist"));
  if (!owner_visible(document, mask->owner)) return fail(std::string("Raster mask owner is hidden"));
  TAVELU_TRY(prepare_mask_render_storage(document));
  TAVELU_TRY(materialize_uniform_mask_plane(document, index));
  // The stamp is taken after the plane was made writable and goes into both the masks and the
  // admission, so the two agree when the contact starts.
  document.masks.storage_stamp = take_mask_storage_stamp();
  // Opened for the active layer's position, whoever owns the mask. The failing returns lie above,
  // so a refused admission gets neither this pending edit nor a new token.
  begin_pending_edit(document, document.layers.active);
  // Raised before it is stored: after token 4 the admission holds 5, and a lease still carrying 4
  // no longer matches.
  ++document.contact.token;
  document.contact.admitted = AdmittedContact{true, document.contact.token, mask_id, index, document.masks.storage_stamp};
  return MaskContactAdmission{document.contact.admitted, cached.value()};
}

Result<ResolvedPaintTarget, ActionError> resolve_paint_target(const Document& document, TargetRequest request,
                                                              bool explicit_mask, uint64_t mask_id) {
  const PaintTarget& target = document.masks.state.target;
  // An explicit mask wins over the request, even one for the layer. Without it, a request for the
  // layer or a selection bypasses the mask paint target.
  if (explicit_mask || (request == TargetRequest::default_target && target.kind == PaintTarget::Kind::kMask)) {
    const uint64_t id = explicit_mask ? mask_id : target.mask_id;
    const MaskMetadata* mask = find_mask(document, id);
    if (mask == nullptr) return fail(refusal("raster_mask", "Raster mask does not exist"));
    if (mask->owner.kind != MaskOwnerKind::kLayer) return fail(mask_editing_pending_error());
    if (!layer_index_of(document, mask->owner.id)) {
      return fail(refusal("raster_mask", "Raster-mask owner does not exist"));
    }
    return ResolvedPaintTarget{ResolvedPaintTarget::Kind::raster_mask, mask->owner.id, id, std::nullopt};
  }
  const uint64_t layer_id = document.layers.records.at(document.layers.active).id;
  const bool has_selection = document.selection.current != nullptr;
  // A direct selection request resolves this way without looking for a current selection; the
  // default request needs one, or it falls through to the layer's pixels.
  if (request == TargetRequest::selection || (request == TargetRequest::default_target && has_selection)) {
    return ResolvedPaintTarget{ResolvedPaintTarget::Kind::layer_selection, layer_id, 0, std::nullopt};
  }
  if (request == TargetRequest::selection_mask) {
    return ResolvedPaintTarget{ResolvedPaintTarget::Kind::selection_mask, layer_id, 0, std::nullopt};
  }
  ResolvedPaintTarget pixels{ResolvedPaintTarget::Kind::layer_pixels, layer_id, 0, std::nullopt};
  // Looked up for plain layer pixels only; the selection kinds above leave the linked mask empty.
  if (const std::optional<MaskPosition> linked = linked_mask_of(document, layer_id)) pixels.linked_mask_id = linked->id;
  return pixels;
}

}  // namespace tavelu::engine
