/*
 * Replaces the pixels of raster layers and the samples of their raster masks, with undo. Both
 * write roads run the same sequence: guard the document, resolve each owner to indices, check the
 * new contents, compare them with the current ones, and only then write. Refusals come back as
 * error strings before any content has changed, and equal contents end in false.
 * move_raster_owners wraps its writes in a history group of its own, while
 * commit_single_owner_move writes directly. Both end in commit_owner_movement, which relies on the
 * indices and flags it is handed.
 */
#include "engine/transform/owner_movement.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/text_key.h"
#include "engine/composition/state_validation.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"
#include "engine/masks/mask_editing.h"
#include "engine/transform/movement_checks.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

constexpr const char* kOnlyLinkedMask = "Layer movement requires only its owned linked raster mask";
constexpr const char* kFinishContact = "Finish the current contact before moving raster owners";
constexpr const char* kInvalidMaskSamples = "Invalid raster mask sample count";

// An empty sample list matches every value, so the count has to be checked before this means
// anything; both write roads call plane_holds_canvas first.
bool uniform_matches(uint8_t value, const MaskPlane::Explicit& samples) {
  return std::all_of(samples.begin(), samples.end(), [&](uint8_t sample) { return sample == value; });
}

bool plane_holds_canvas(const Document& document, const std::optional<MaskOutput>& mask) {
  if (!mask) return true;
  const auto* samples = std::get_if<MaskPlane::Explicit>(&mask->content);
  return samples == nullptr || samples->size() == document.pixel_count();
}

bool plane_differs(const Document& document, uint64_t raster, const std::vector<uint32_t>& plane) {
  const std::vector<uint32_t>& current = document.layers.rasters[raster].pixels;
  // The size test comes first, so memcmp never reads past the shorter plane.
  return current.size() != plane.size() ||
         std::memcmp(current.data(), plane.data(), plane.size() * sizeof(uint32_t)) != 0;
}

bool mask_differs(const Document& document, uint64_t mask_id, const MaskContent& content) {
  const MaskPlane* plane = find_mask_plane(document, mask_id);
  detail::require(plane != nullptr, "assertion failed: a checked mask has its plane");
  return !mask_contents_equal(plane->samples, content);
}

}  // namespace

bool mask_contents_equal(const MaskContent& a, const MaskContent& b) {
  const auto* a_uniform = std::get_if<MaskPlane::Uniform>(&a);
  const auto* b_uniform = std::get_if<MaskPlane::Uniform>(&b);
  if (a_uniform && b_uniform) return a_uniform->value == b_uniform->value;
  // The other side must be explicit here, since two uniforms were handled above. A uniform 255
  // equals a plane holding only 255, so a mere change of representation is not recorded as an
  // edit.
  if (a_uniform) return uniform_matches(a_uniform->value, std::get<MaskPlane::Explicit>(b));
  if (b_uniform) return uniform_matches(b_uniform->value, std::get<MaskPlane::Explicit>(a));
  return std::get<MaskPlane::Explicit>(a) == std::get<MaskPlane::Explicit>(b);
}

bool raster_effective_visibility(const Document& document, uint64_t raster) {
  // Without groups the answer is true for any index; the layer's own visible flag is a separate
  // test left to the caller. With groups, an index past the result counts as hidden.
  if (!document.layers.groups) return true;
  const std::vector<uint64_t> ids = layer_ids_of(document.layers.records);
  const EffectiveVisibility visibility = compute_effective_visibility(*document.layers.groups, ids);
  return raster < visibility.size() && visibility[raster] != 0;
}

// commit_owner_movement puts its mask part into the same history.pending slot, so the guards
// refuse to start while that slot is taken.
bool has_pending_contact_capture(const Document& document) {
  return document.history.pending.has_value() || document.contact.admitted.admitted;
}

// Resolves ids to indices and applies the movement rules without changing the document. The
// indices are good only while layers and masks keep their order. mask_id is not read when has_mask
// is false; for a lone mask, layer_id and require_active are ignored.
Result<OwnerMovementTarget, std::string> validate_owner_movement_target(const Document& document, bool whole_layer,
                                                                        uint64_t layer_id, bool has_mask,
                                                                        uint64_t mask_id, bool require_active) {
  if (!whole_layer && !has_mask) return fail(std::string("Owner movement requires a raster layer or raster mask"));
  OwnerMovementTarget target{whole_layer, 0, has_mask, 0};
  if (has_mask) {
    const std::optional<uint64_t> index = mask_metadata_index(document, mask_id);
    if (!index) return fail(std::string("Raster mask does not exist"));
    target.mask_index = *index;
  }
  if (!whole_layer) {
    // A lone mask takes its owner from its metadata. Only a layer-owned mask gets past this
    // branch, so the position lock and visibility tests below apply to the owning layer.
    const MaskOwner& owner = document.masks.state.items[target.mask_index].owner;
    if (owner.kind == MaskOwnerKind::kGroup) return fail(std::string("Group raster-mask geometry is not supported"));
    if (owner.kind == MaskOwnerKind::kAdjustment)
      return fail(std::string("Adjustment raster-mask geometry is not supported"));
    const std::optional<uint64_t> raster = raster_index_of(document, owner.id);
    if (!raster) return fail(std::string("Raster mask owner does not exist"));
    target.raster_index = *raster;
  } else {
    const std::optional<uint64_t> raster = raster_index_of(document, layer_id);
    if (!raster) return fail(std::string("Layer does not exist"));
    // The road for several owners passes require_active as false, since at most one of its layers
    // can be the active one.
    if (require_active && *raster != document.layers.active)
      return fail(std::string("Whole-layer movement requires the active raster layer"));
    target.raster_index = *raster;
    if (document.layers.records[*raster].pixel_locked) return fail(std::string(tr_key("Unlock layer pixels before moving them")));
    const std::optional<MaskPosition> linked = linked_mask_of(document, layer_id);
    // A layer must move with its linked mask and no other. If mask 5 is linked, only has_mask with
    // id 5 passes; if none is linked, only has_mask false passes, so an unlinked mask is refused
    // too.
    const bool names_linked = linked ? has_mask && mask_id == linked->id : !has_mask;
    if (!names_linked) return fail(std::string(kOnlyLinkedMask));
  }
  if (document.layers.records[target.raster_index].position_locked)
    return fail(std::string(tr_key("Unlock layer position before moving its geometry")));
  if (document.layers.rasters[target.raster_index].visible == 0 ||
      !raster_effective_visibility(document, target.raster_index))
    return fail(std::string(tr_key("Make the raster owner visible before moving it")));
  return target;
}

// Returns no indices, so commit_single_owner_move validates once more to get them. An open history
// group is accepted here, unlike in guard_owner_movement.
Result<void, std::string> guard_owner_target(const Document& document, bool whole_layer, uint64_t layer_id,
                                             bool has_mask, uint64_t mask_id) {
  if (has_pending_contact_capture(document)) return fail(std::string(kFinishContact));
  TAVELU_TRY(validate_document_state(document));
  auto target = validate_owner_movement_target(document, whole_layer, layer_id, has_mask, mask_id, true);
  if (!target.ok()) return fail(std::move(target).error());
  return {};
}

Result<std::vector<OwnerLink>, std::string> guard_owner_movement(const Document& document,
                                                                 std::span<const uint64_t> layer_ids) {
  if (has_pending_contact_capture(document)) return fail(std::string(kFinishContact));
  TAVELU_TRY(validate_document_state(document));
  // move_raster_owners opens a group of its own, so one that is already open has to be finished
  // first.
  if (document.history.open_group)
    return fail(std::string("Finish the current layer history group before moving owners"));
  return resolve_owner_movement_ids(document, layer_ids);
}

Result<std::vector<OwnerLink>, std::string> resolve_owner_movement_ids(const Document& document,
                                                                       std::span<const uint64_t> layer_ids) {
  bool valid = !layer_ids.empty() && layer_ids.size() <= 16;
  for (std::size_t i = 0; valid && i < layer_ids.size(); ++i) {
    // An id is a duplicate if it turns up before its own position: for 7, 9, 7 the search at i = 2
    // stops at position 0, and the list is refused.
    valid = raster_index_of(document, layer_ids[i]).has_value() &&
            std::find(layer_ids.begin(), layer_ids.begin() + static_cast<std::ptrdiff_t>(i), layer_ids[i]) ==
                layer_ids.begin() + static_cast<std::ptrdiff_t>(i);
  }
  if (!valid) return fail(std::string("Owner movement requires one to sixteen unique existing raster IDs"));
  std::vector<OwnerLink> owners;
  owners.reserve(layer_ids.size());
  uint64_t masks = 0;
  for (const uint64_t id : layer_ids) {
    const std::optional<MaskPosition> linked = linked_mask_of(document, id);
    auto target = validate_owner_movement_target(document, true, id, linked.has_value(), linked ? linked->id : 0, false);
    if (!target.ok()) return fail(std::move(target).error());
    // Entries follow the order of layer_ids; move_raster_owners relies on this when it pairs owner
    // i with output i.
    owners.push_back(OwnerLink{id, linked.has_value(), linked ? linked->id : 0});
    if (linked) ++masks;
  }
  auto staged = check_owner_movement_staging(document.width, document.height, owners.size(), masks);
  if (!staged.ok()) return fail(std::move(staged).error());
  return owners;
}

// Computes the bytes that hold all new contents at once: four per pixel for each raster, one for
// each mask. At 4096 x 4096, three rasters need 16777216 * 12 = 201326592 bytes and just pass,
// while one mask more makes 218103808 and fails.
Result<uint64_t, std::string> check_owner_movement_staging(uint64_t width, uint64_t height, uint64_t rasters,
                                                           uint64_t masks) {
  // These bounds also keep 4 * rasters + masks at 80 or less, which leaves only the two checked
  // products able to overflow.
  if (rasters == 0 || rasters > 16 || rasters < masks)
    return fail(std::string("Owner movement requires between one and sixteen raster outputs"));
  uint64_t pixels = 0;
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, 4 * rasters + masks, &bytes))
    return fail(std::string("Owner movement staging size overflows"));
  if (bytes > 201326592) return fail(std::string("Owner movement staging exceeds the 192 MiB limit"));
  return bytes;
}

// Takes outputs by value because their planes are moved into the document. All outputs are checked
// and compared before the first write, so an error return cannot leave some owners moved and
// others not. The guard refuses an empty list.
Result<bool, std::string> move_raster_owners(Document& document, std::vector<OwnerSampleResult> outputs) {
  std::vector<uint64_t> ids;
  for (const OwnerSampleResult& output : outputs) ids.push_back(output.raster_id);
  auto owners = guard_owner_movement(document, ids);
  if (!owners.ok()) return fail(std::move(owners).error());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const OwnerLink& owner = (*owners)[i];
    // An output must carry a mask exactly when its layer has a linked one, and it must be that
    // mask.
    const bool paired = outputs[i].mask ? owner.has_linked_mask && owner.mask_id == outputs[i].mask->mask_id
                                        : !owner.has_linked_mask;
    if (!paired) return fail(std::string(kOnlyLinkedMask));
  }
  std::vector<OwnerMovementTarget> targets;
  for (const OwnerSampleResult& output : outputs) {
    auto target = validate_owner_movement_target(document, true, output.raster_id, output.mask.has_value(),
                                                 output.mask ? output.mask->mask_id : 0, false);
    if (!target.ok()) return fail(std::move(target).error());
    TAVELU_TRY(check_rasters_unlocked_for_transform(document, target->raster_index, output.pixels, true));
    if (!plane_holds_canvas(document, output.mask)) return fail(std::string(kInvalidMaskSamples));
    targets.push_back(*target);
  }
  // The comparisons are finished first because the write loop moves the contents out of outputs.
  std::vector<std::pair<bool, bool>> changes;
  bool any = false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const bool plane = plane_differs(document, targets[i].raster_index, outputs[i].pixels);
    const bool mask = outputs[i].mask && mask_differs(document, outputs[i].mask->mask_id, outputs[i].mask->content);
    changes.emplace_back(plane, mask);
    any = any || plane || mask;
  }
  // Returning before the group is opened keeps an unchanged move from leaving an empty group in
  // the history.
  if (!any) return false;
  TAVELU_TRY(open_layer_history_group(document));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto [plane, mask] = changes[i];
    if (!plane && !mask) continue;
    std::optional<MaskContent> content;
    if (outputs[i].mask) content = std::move(outputs[i].mask->content);
    // Contents are handed over even where they did not change; the two flags decide what is
    // written.
    commit_owner_movement(document, targets[i], std::move(outputs[i].pixels), std::move(content), plane, mask);
  }
  detail::require(close_layer_history_group(document).ok(), "assertion failed: the opened group closes");
  return true;
}

Result<bool, std::string> commit_single_owner_move(Document& document, bool whole_layer, uint64_t layer_id,
                                                   std::optional<std::vector<uint32_t>> plane,
                                                   std::optional<MaskOutput> mask) {
  // A whole layer has to bring a plane and a lone mask must not, which covers the later
  // dereference of plane under whole_layer.
  if (whole_layer != plane.has_value()) return fail(std::string("Layer movement requires exactly one staged raster output"));
  TAVELU_TRY(guard_owner_target(document, whole_layer, layer_id, !whole_layer || mask.has_value(),
                                mask ? mask->mask_id : 0));
  auto target = validate_owner_movement_target(document, whole_layer, layer_id, !whole_layer || mask.has_value(),
                                               mask ? mask->mask_id : 0, true);
  if (!target.ok()) return fail(std::move(target).error());
  if (whole_layer) TAVELU_TRY(check_rasters_unlocked_for_transform(document, target->raster_index, *plane, true));
  if (!plane_holds_canvas(document, mask)) return fail(std::string(kInvalidMaskSamples));
  // Both flags are computed before the contents are moved away; if neither is set, no pending edit
  // is begun.
  const bool plane_changed = plane && plane_differs(document, target->raster_index, *plane);
  const bool mask_changed = mask && mask_differs(document, mask->mask_id, mask->content);
  if (!plane_changed && !mask_changed) return false;
  std::optional<MaskContent> content;
  if (mask) content = std::move(mask->content);
  commit_owner_movement(document, *target, std::move(plane), std::move(content), plane_changed, mask_changed);
  return true;
}

void commit_owner_movement(Document& document, const OwnerMovementTarget& target,
                           std::optional<std::vector<uint32_t>> plane, std::optional<MaskContent> mask,
                           bool plane_changed, bool mask_changed) {
  const uint64_t raster = target.whole_layer ? target.raster_index : document.layers.active;
  // Has to come first, since the mask branch writes into history.pending, which
  // commit_pending_history_entry then records at the end.
  begin_pending_edit(document, raster);
  if (target.whole_layer && plane_changed) {
    detail::require(plane.has_value(), "assertion failed: a changed plane is given");
    (void)replace_layer_plane(document, raster, std::move(*plane));
  }
  if (target.has_mask && mask_changed) {
    detail::require(mask.has_value(), "assertion failed: a changed mask is given");
    // mask_index counts in metadata order, so the id is read there and the plane is searched by
    // that id.
    const uint64_t mask_id = document.masks.state.items[target.mask_index].id;
    auto& planes = document.masks.planes;
    const auto found = std::find_if(planes.begin(), planes.end(), [&](const MaskPlane& p) { return p.id == mask_id; });
    detail::require(found != planes.end(), "assertion failed: a checked mask has its plane");
    // The previous samples move into the history entry; nothing is copied.
    auto saved = std::make_shared<MaskPlane>(MaskPlane{std::move(found->samples), found->id, found->revision});
    found->samples = std::move(*mask);
    // The saved plane has already taken the old revision, so undo data and new samples carry
    // different numbers.
    ++found->revision;
    document.history.pending->mask_part =
        MaskSampleSwap{static_cast<uint64_t>(found - planes.begin()), std::move(saved)};
    // Render entries built from the old samples are invalidated, and the whole canvas is marked
    // damaged below, because the new samples may differ anywhere.
    invalidate_mask_effects(document.masks.render_entries, mask_id, document.width, document.height);
    document.masks.storage_stamp = take_mask_storage_stamp();
    record_all_mask_tiles(document, mask_id);
    mark_document_fully_damaged(document);
  }
  commit_pending_history_entry(document);
}

}  // namespace tavelu::engine
