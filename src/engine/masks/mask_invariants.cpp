/*
 * Checks mask metadata, the sample budget and the planes against each other, reading its arguments
 * and returning the first refusal. The metadata check walks the items in order and carries the
 * previous id along, while the plane check relies on that same order to pair planes with items by
 * index.
 */
#include "engine/masks/mask_invariants.h"

#include <algorithm>

namespace tavelu::engine {
namespace {

auto refuse(const char* message) { return fail(std::string(message)); }

bool contains(const std::vector<uint64_t>& ids, uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

Result<void, std::string> validate_raster_mask_metadata(const MaskState& state, const MaskOwnerIds& owners) {
  if (state.version < 1 || state.version > 2 || state.items.size() > kMaxRasterMasks ||
      state.next_id > kMaskIdLimit) {
    return refuse("Invalid raster mask version, count or allocator");
  }
  // A next_id of 0 stands for a document that has had no masks, so it goes only with version 1, an
  // empty list and the layer pixels as target.
  if (state.next_id == 0 &&
      (state.version != 1 || !state.items.empty() ||
       state.target.kind != PaintTarget::Kind::kLayerPixels)) {
    return refuse("Raster mask identities require an allocator");
  }
  uint64_t previous_id = 0;
  for (size_t i = 0; i < state.items.size(); ++i) {
    const MaskMetadata& item = state.items[i];
    const bool owner_repeats =
        std::any_of(state.items.begin(), state.items.begin() + static_cast<ptrdiff_t>(i),
                    [&](const MaskMetadata& earlier) { return earlier.owner == item.owner; });
    // Ids must rise strictly and stay below next_id. With next_id 5, the ids 1, 4 pass, while 4, 4
    // and 4, 1 fail; id 0 fails too, since previous_id starts at 0. An owner may hold one mask.
    if (item.id <= previous_id || item.id >= state.next_id ||
        item.feather_radius_px > kMaxMaskFeatherRadius || owner_repeats) {
      return refuse("Invalid or duplicate raster mask identity, owner or properties");
    }
    previous_id = item.id;
    const uint64_t owner_id = item.owner.id;
    // An id outside 1 to 4294967295 is refused even if the owner lists contain it.
    bool exists = owner_id >= 1 && owner_id <= 4294967295u;
    if (exists) {
      switch (item.owner.kind) {
        case MaskOwnerKind::kLayer: exists = contains(owners.layers, owner_id); break;
        case MaskOwnerKind::kGroup: exists = contains(owners.groups, owner_id); break;
        case MaskOwnerKind::kAdjustment:
          exists = state.version == 2 && contains(owners.adjustments, owner_id);
          break;
      }
    }
    if (!exists) return refuse("Raster mask owner does not exist");
  }
  // A target on the layer pixels needs no lookup, so its mask_id is not examined.
  if (state.target.kind == PaintTarget::Kind::kMask &&
      std::none_of(state.items.begin(), state.items.end(),
                   [&](const MaskMetadata& item) { return item.id == state.target.mask_id; })) {
    return refuse("Raster mask painting target does not exist");
  }
  return {};
}

Result<void, std::string> check_mask_budget(uint64_t width, uint64_t height, uint64_t mask_count) {
  // Sides of at most 4096 keep width * height below 2^25, and the count is
  // bounded before the product, so nothing here can overflow.
  if (width < 1 || width > 4096 || height < 1 || height > 4096 || mask_count > kMaskSampleBudget ||
      width * height * mask_count > kMaskSampleBudget) {
    return refuse("Raster masks exceed the logical byte-plane budget");
  }
  return {};
}

Result<void, std::string> check_mask_planes(const MaskState& state, const std::vector<MaskPlane>& planes,
                                            uint64_t width, uint64_t height) {
  // Equal sizes have to be established first, because the loop below indexes both lists with one
  // counter.
  if (planes.size() != state.items.size()) {
    return refuse("Raster mask metadata and raw plane identities differ");
  }
  for (size_t i = 0; i < planes.size(); ++i) {
    if (planes[i].id != state.items[i].id) {
      return refuse("Raster mask metadata and raw plane identities differ");
    }
  }
  for (const MaskPlane& plane : planes) {
    // Uniform planes hold no sample per pixel and pass on any canvas size.
    if (const auto* samples = std::get_if<MaskPlane::Explicit>(&plane.samples)) {
      if (samples->size() != width * height) return refuse("Invalid raster mask sample count");
    }
  }
  return {};
}

}  // namespace tavelu::engine
