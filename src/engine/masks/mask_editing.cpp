/*
 * Changes the raster masks of a document in two phases. An edit first refuses while a history
 * entry is pending, prepares the new mask state on a copy and, where the composition is affected,
 * derives it, so that a failure returns with the live mask state untouched. It then takes a
 * snapshot, changes planes and state, and hands the snapshot to the history with a record of the
 * plane change. Metadata items and planes are parallel lists, so adding or removing a mask has to
 * change both at the same position. Render entries, changed tiles and the storage stamp follow the
 * planes.
 */
#include "engine/masks/mask_editing.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"
#include "engine/native_backend.h"
#include "engine/render/mask_render_storage.h"

namespace tavelu::engine {
namespace {

constexpr const char* kMaskMissing = "Raster mask does not exist";

// The owner-and-budget check and the plane check of the current state.
Result<void, std::string> check_masks(const Document& document) {
  // Edits run both checks before they use a position, because an index found in one of the two
  // lists is also applied to the other.
  TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
  return check_mask_planes_match_metadata(document);
}

// An entry in history.pending marks a contact or edit still in progress. apply_raster_mask stores
// its own entry there, so starting it over an open one would overwrite that entry.
Result<void, std::string> contact_guard(const Document& document, const char* message) {
  if (document.history.pending) return fail(std::string(message));
  return {};
}

// Answers nullopt for an unknown id. An index can be kept in a history record, where an iterator
// or pointer would dangle once the vector changes.
std::optional<uint64_t> plane_position(const Document& document, uint64_t mask_id) {
  const auto& planes = document.masks.planes;
  auto found = std::find_if(planes.begin(), planes.end(), [&](const MaskPlane& plane) { return plane.id == mask_id; });
  if (found == planes.end()) return std::nullopt;
  return static_cast<uint64_t>(found - planes.begin());
}

// While the lists are in step this equals plane_position for the same id; apply_raster_mask
// depends on that when it takes out the plane at the index found here.
std::optional<uint64_t> metadata_position(const Document& document, uint64_t mask_id) {
  const auto& items = document.masks.state.items;
  auto found = std::find_if(items.begin(), items.end(), [&](const MaskMetadata& item) { return item.id == mask_id; });
  if (found == items.end()) return std::nullopt;
  return static_cast<uint64_t>(found - items.begin());
}

// The mask state without item `position`; a target naming the mask falls back
// to the layer pixels.
MaskState without_mask(const MaskState& state, uint64_t position) {
  MaskState copy = state;
  // The id is read before the erase, since afterwards the same index means the following mask or
  // lies past the end. next_id is left alone, so it stays above the ids of the remaining masks.
  const uint64_t id = copy.items[position].id;
  copy.items.erase(copy.items.begin() + static_cast<ptrdiff_t>(position));
  if (copy.target.kind == PaintTarget::Kind::kMask && copy.target.mask_id == id) copy.target = PaintTarget{};
  return copy;
}

// An empty sample vector counts as equal, since nothing in it differs.
bool same_samples(const MaskPlane::Uniform& uniform, const MaskPlane::Explicit& samples) {
  return std::all_of(samples.begin(), samples.end(), [&](uint8_t value) { return value == uniform.value; });
}

// Compares values across both forms: a uniform 255 equals an explicit plane whose samples are all
// 255. Replacing one with the other is then no change, and the stored form stays as it is.
bool every_sample_kept(const MaskPlane& plane, const std::variant<MaskPlane::Uniform, MaskPlane::Explicit>& samples) {
  const auto* new_uniform = std::get_if<MaskPlane::Uniform>(&samples);
  const auto* new_explicit = std::get_if<MaskPlane::Explicit>(&samples);
  const auto* old_uniform = std::get_if<MaskPlane::Uniform>(&plane.samples);
  const auto* old_explicit = std::get_if<MaskPlane::Explicit>(&plane.samples);
  if (new_uniform && old_uniform) return *new_uniform == *old_uniform;
  if (new_explicit && old_explicit) return *new_explicit == *old_explicit;
  // The cases of equal form are answered above, so one side is uniform and the other explicit, and
  // the pointers dereferenced in these two returns are set.
  if (new_uniform) return same_samples(*new_uniform, *old_explicit);
  return same_samples(*old_uniform, *new_explicit);
}

// Removes the plane at `position` with its render entry and changed tiles;
// returns it for the history entry.
SharedMaskPlane take_plane(Document& document, uint64_t position) {
  // The plane is held in a local until the end because its id is still needed to find the render
  // entry and the tiles; moving it into the shared pointer comes last.
  MaskPlane plane = take_mask_plane_at(document.masks.planes, position);
  remove_mask_render_entry(document, plane.id);
  remove_changed_tiles_of_plane(document.replay.mask_tiles, plane.id);
  return std::make_shared<MaskPlane>(std::move(plane));
}

// The layer's pixels with the coverage applied, on a transparent canvas.
Result<std::vector<uint32_t>, std::string> baked_layer(const Document& document, uint64_t layer,
                                                       const MaskSource& coverage) {
  // Operands name earlier steps by their position: the layer is 0, the mask source 1, applying the
  // mask combines 0 and 1, and the output takes that result, 2.
  const CompositeStep steps[] = {{TAVELU_STEP_LAYER, 0, 0, 0, 1.0f},
                                 {TAVELU_STEP_MASK_SOURCE, 0, 0, 0, 0.0f},
                                 {TAVELU_STEP_APPLY_MASK, 0, 1, 0, 1.0f},
                                 {TAVELU_STEP_OUTPUT, 2, 0, 0, 0.0f}};
  const Raster& raster = document.layers.rasters[layer];
  // These settings are constants and not values of the layer's record, so what the record holds
  // does not get baked into the pixels.
  const CompositeLayer layers[] = {{raster.pixels.data(), raster.pixels.size(), 255, 1, TAVELU_BLEND_NORMAL, 0}};
  std::vector<uint32_t> baked(document.pixel_count(), 0u);
  const auto width = static_cast<uint32_t>(document.width);
  const auto height = static_cast<uint32_t>(document.height);
  // The view borrows the storage of `baked`, so the vector must not be resized before the render
  // returns.
  const RasterView target{baked.data(), baked.size(), width, height, width, 0, 0, 0};
  TAVELU_TRY(document.compositing.backend->render_with_masks(steps, layers, std::span(&coverage, 1), width, height,
                                                             target));
  return baked;
}

}  // namespace

void record_all_mask_tiles(Document& document, uint64_t mask_id) {
  // Tiles are numbered from 0 through the whole grid: 3 tiles per row and 2 per column record
  // tiles 0 to 5.
  const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
  for (uint64_t tile = 0; tile < tiles; ++tile) document.replay.mask_tiles.emplace(mask_id, tile);
}

Result<uint64_t, std::string> create_raster_mask(Document& document, MaskOwner owner,
                                                 const std::variant<MaskPlane::Uniform, MaskPlane::Explicit>& samples,
                                                 bool select) {
  TAVELU_TRY(contact_guard(document, kFinishContactBeforeMaskChange));
  TAVELU_TRY(check_masks(document));
  // validate_raster_mask_metadata accepts next_id up to this limit, so a state already at it has
  // no room to advance.
  if (document.masks.state.next_id >= kMaskIdLimit) return fail(std::string("Raster mask identity limit reached"));
  // A uniform plane carries one value and fits any canvas, so the count is checked for explicit
  // samples alone.
  if (const auto* plane = std::get_if<MaskPlane::Explicit>(&samples); plane && plane->size() != document.pixel_count()) {
    return fail(std::string("Invalid raster mask sample count"));
  }
  MaskState copy = document.masks.state;
  const MaskMetadata item = allocate_mask_metadata(copy, owner);
  copy.items.push_back(item);
  // The metadata check accepts adjustment owners in version 2 states only, so the version has to
  // be raised on the copy before that check runs.
  if (owner.kind == MaskOwnerKind::kAdjustment) copy.version = 2;
  if (select) copy.target = PaintTarget::mask(item.id);
  TAVELU_TRY(check_mask_owners_and_budget(document, copy));
  auto derived = derive_current_composition(document, copy);
  if (!derived.ok()) return fail(std::move(derived).error());

  // Nothing below refuses any more. The snapshot has to come before the first write, or undo would
  // bring back the state already changed.
  Composition before = snapshot_document_state(document);
  MaskPlane plane;
  plane.id = item.id;
  plane.samples = std::visit([](const auto& value) { return MaskPlane::Samples(value); }, samples);
  // The size before the push is the index of the new plane and matches the item appended to the
  // metadata: with two masks present, the new one sits at 2 in both lists.
  const uint64_t position = document.masks.planes.size();
  document.masks.planes.push_back(std::move(plane));
  document.masks.state = std::move(copy);
  document.masks.storage_stamp = take_mask_storage_stamp();
  record_all_mask_tiles(document, item.id);
  install_composition_state(document, std::move(derived).value());
  // The null plane means that undo removes the plane at this position. The removed plane then
  // moves into the record, from which redo can insert it again.
  commit_document_state(document, std::move(before), std::nullopt, MaskPlaneToggle{position, nullptr});
  return item.id;
}

Result<void, std::string> set_mask_paint_target(Document& document, const PaintTarget& target) {
  TAVELU_TRY(contact_guard(document, kFinishContactBeforeMaskChange));
  MaskState copy = document.masks.state;
  // The target is tried on a copy, so a refused one does not reach the document. Planes, stamp and
  // composition stay as they are, because no mask content changes.
  copy.target = target;
  TAVELU_TRY(check_mask_owners_and_budget(document, copy));
  document.masks.state = std::move(copy);
  return {};
}

Result<bool, std::string> replace_raster_mask_samples(Document& document, uint64_t mask_id,
                                                      const std::variant<MaskPlane::Uniform, MaskPlane::Explicit>& samples) {
  TAVELU_TRY(contact_guard(document, kFinishContactBeforeMaskChange));
  TAVELU_TRY(check_masks(document));
  if (const auto* plane = std::get_if<MaskPlane::Explicit>(&samples); plane && plane->size() != document.pixel_count()) {
    return fail(std::string("Invalid raster mask sample count"));
  }
  const std::optional<uint64_t> position = plane_position(document, mask_id);
  if (!position) return fail(std::string(kMaskMissing));
  MaskPlane& plane = document.masks.planes[*position];
  // Answered before the derivation and the snapshot, so an edit without effect leaves no undo step
  // behind.
  if (every_sample_kept(plane, samples)) return false;
  // The metadata stays the same here, so the derivation serves as a check and its result is not
  // installed.
  auto derived = derive_current_composition(document, document.masks.state);
  if (!derived.ok()) return fail(std::move(derived).error());

  Composition before = snapshot_document_state(document);
  // This copy has to be taken before the samples and the revision change below. Undo swaps it back
  // whole, old revision included.
  auto saved = std::make_shared<MaskPlane>(plane);
  plane.samples = std::visit([](const auto& value) { return decltype(MaskPlane::samples)(value); }, samples);
  ++plane.revision;
  // The plane keeps its render entry here, unlike in a removal, so a prepared entry has to be
  // marked for a refresh of the whole canvas.
  invalidate_mask_effects(document.masks.render_entries, mask_id, document.width, document.height);
  document.masks.storage_stamp = take_mask_storage_stamp();
  record_all_mask_tiles(document, mask_id);
  commit_document_state(document, std::move(before), std::nullopt, MaskSampleSwap{*position, std::move(saved)});
  return true;
}

Result<bool, std::string> set_mask_properties(Document& document, const MaskMetadata& properties) {
  TAVELU_TRY(contact_guard(document, kFinishContactBeforeMaskChange));
  TAVELU_TRY(check_masks(document));
  const std::optional<uint64_t> position = metadata_position(document, properties.id);
  if (!position) return fail(std::string(kMaskMissing));
  const MaskMetadata& stored = document.masks.state.items[*position];
  if (!(stored.owner == properties.owner)) return fail(std::string("Mask property edits cannot change ownership"));
  if (stored == properties) return false;
  MaskState copy = document.masks.state;
  copy.items[*position] = properties;
  TAVELU_TRY(check_mask_owners_and_budget(document, copy));
  auto derived = derive_current_composition(document, copy);
  if (!derived.ok()) return fail(std::move(derived).error());
  // Tests whether `linked` is the one field that differs: the stored metadata with the new link
  // value must equal the request. A request that changes the link together with feather_radius_px
  // fails this test and goes on as a full edit.
  MaskMetadata relinked = stored;
  relinked.linked = properties.linked;
  if (relinked == properties) {
    // This path takes no document snapshot and drops both the copy and the derived composition;
    // the change is handed on as a metadata edit.
    MetadataEdit edit = MaskLinkEdit{properties.id, properties.linked};
    push_metadata_history(document, edit);
    return true;
  }
  Composition before = snapshot_document_state(document);
  // `stored` refers into the state replaced here and must not be read after this line.
  document.masks.state = std::move(copy);
  invalidate_mask_effects(document.masks.render_entries, properties.id, document.width, document.height);
  install_composition_state(document, std::move(derived).value());
  // The samples are untouched, so the entry carries no plane part.
  commit_document_state(document, std::move(before), std::nullopt, std::nullopt);
  return true;
}

Result<void, std::string> delete_raster_mask(Document& document, uint64_t mask_id) {
  TAVELU_TRY(contact_guard(document, kFinishContactBeforeMaskChange));
  TAVELU_TRY(check_masks(document));
  const std::optional<uint64_t> position = plane_position(document, mask_id);
  if (!position) return fail(std::string(kMaskMissing));
  // The position was found among the planes but indexes the metadata items here, which is right
  // only while both lists have the same order.
  MaskState copy = without_mask(document.masks.state, *position);
  TAVELU_TRY(check_mask_owners_and_budget(document, copy));
  auto derived = derive_current_composition(document, copy);
  if (!derived.ok()) return fail(std::move(derived).error());

  Composition before = snapshot_document_state(document);
  SharedMaskPlane removed = take_plane(document, *position);
  document.masks.state = std::move(copy);
  document.masks.storage_stamp = take_mask_storage_stamp();
  install_composition_state(document, std::move(derived).value());
  // A plane in the record means that undo inserts it at this position, so deletion uses the same
  // record type as creation with the opposite content.
  commit_document_state(document, std::move(before), std::nullopt, MaskPlaneToggle{*position, std::move(removed)});
  return {};
}

Result<void, std::string> apply_raster_mask(Document& document, uint64_t mask_id) {
  TAVELU_TRY(contact_guard(document, "Finish the current contact before applying a raster mask"));
  TAVELU_TRY(check_masks(document));
  const std::optional<uint64_t> position = metadata_position(document, mask_id);
  if (!position) return fail(std::string(kMaskMissing));
  const MaskOwner owner = document.masks.state.items[*position].owner;
  // The bake below writes one layer's raster, so masks of groups and adjustments are turned away
  // before any work is done.
  if (owner.kind == MaskOwnerKind::kGroup) {
    return fail(std::string("Applying a group mask requires mask-aware subtree baking"));
  }
  if (owner.kind == MaskOwnerKind::kAdjustment) {
    return fail(std::string("Applying an adjustment mask requires a dedicated baking operation"));
  }
  const auto& records = document.layers.records;
  auto record = std::find_if(records.begin(), records.end(), [&](const LayerRecord& r) { return r.id == owner.id; });
  if (record == records.end()) return fail(std::string("Raster mask owner does not exist"));
  // The index found in the records also selects the raster and names the layer in the history
  // entry, so records and rasters must share one order.
  const auto layer = static_cast<uint64_t>(record - records.begin());
  // Either lock refuses, because the bake rewrites the layer's colours and partial coverage lowers
  // its alpha.
  if (record->pixel_locked) return fail(std::string("Unlock layer pixels before applying its raster mask"));
  if (record->alpha_locked) return fail(std::string("Unlock layer transparency before applying its raster mask"));

  MaskState copy = without_mask(document.masks.state, *position);
  auto derived = derive_current_composition(document, copy);
  if (!derived.ok()) return fail(std::move(derived).error());
  // The order matters: storage is prepared before the coverage is taken, and the bake ends while
  // the plane and its render entry are still in place. It goes to a separate buffer, so a failed
  // render leaves the layer's pixels as they were.
  TAVELU_TRY(prepare_mask_render_storage(document));
  auto coverage = effective_mask_coverage(document, *position);
  if (!coverage.ok()) return fail(std::move(coverage).error());
  auto baked = baked_layer(document, layer, coverage.value());
  if (!baked.ok()) return fail(std::move(baked).error());

  Composition before = snapshot_document_state(document);
  SharedMaskPlane removed = take_plane(document, *position);
  // The entry's tiles belong to the layer the mask was applied to.
  DocumentState entry = new_metadata_history_entry(std::move(before), std::nullopt, layer);
  entry.mask_part = MaskPlaneToggle{*position, std::move(removed)};
  // The entry is opened before the pixel write and committed after the new composition is
  // installed, so pixels, plane and metadata form one undo step.
  document.history.pending = std::move(entry);
  (void)write_layer_pixels(document, layer, PixelRegion{0, 0, document.width, document.height}, baked.value());
  document.masks.state = std::move(copy);
  document.masks.storage_stamp = take_mask_storage_stamp();
  install_composition_state(document, std::move(derived).value());
  commit_pending_history_entry(document);
  document.display.render_error.reset();
  mark_document_fully_damaged(document);
  return {};
}

}  // namespace tavelu::engine
