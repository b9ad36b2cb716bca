#pragma once
// Owners (a raster layer with its linked raster mask, or a lone raster mask
// of a layer), the checks every road that replaces an owner's contents runs,
// and the writes of new owner contents. Several owners are written inside
// one layer history group, so one undo reverts them together.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

struct Document;

// An A8 plane of width x height samples or one value for the whole canvas.
using MaskContent = MaskPlane::Samples;

struct MaskOutput {
  uint64_t mask_id = 0;
  MaskContent content;
};

// New contents of one owner layer: its whole plane and, when it has a
// linked mask, that mask's new content.
struct OwnerSampleResult {
  uint64_t raster_id = 0;
  std::vector<uint32_t> pixels;
  std::optional<MaskOutput> mask;
};

// One requested layer and whether it owns a linked mask.
struct OwnerLink {
  uint64_t layer_id = 0;
  bool has_linked_mask = false;
  uint64_t mask_id = 0;
};

struct OwnerMovementTarget {
  bool whole_layer = false;
  uint64_t raster_index = 0;  // the owner layer for a lone mask
  bool has_mask = false;
  uint64_t mask_index = 0;  // metadata order
};

// Planes compare by bytes, uniform values by value, a plane and a value by
// every byte holding the value.
bool mask_contents_equal(const MaskContent& a, const MaskContent& b);

Result<OwnerMovementTarget, std::string> validate_owner_movement_target(const Document& document, bool whole_layer,
                                                                        uint64_t layer_id, bool has_mask,
                                                                        uint64_t mask_id, bool require_active);
bool raster_effective_visibility(const Document& document, uint64_t raster);
// A pending before-state or an admitted contact.
bool has_pending_contact_capture(const Document& document);

Result<void, std::string> guard_owner_target(const Document& document, bool whole_layer, uint64_t layer_id,
                                             bool has_mask, uint64_t mask_id);
Result<std::vector<OwnerLink>, std::string> guard_owner_movement(const Document& document,
                                                                 std::span<const uint64_t> layer_ids);
// One to sixteen unique existing layers, each a valid owner, within staging.
Result<std::vector<OwnerLink>, std::string> resolve_owner_movement_ids(const Document& document,
                                                                       std::span<const uint64_t> layer_ids);
Result<uint64_t, std::string> check_owner_movement_staging(uint64_t width, uint64_t height, uint64_t rasters,
                                                           uint64_t masks);

// Writes every changed output in one layer history group; false (nothing
// recorded) when nothing differs.
Result<bool, std::string> move_raster_owners(Document& document, std::vector<OwnerSampleResult> outputs);
// One owner of the active layer (or a lone mask) without a group.
Result<bool, std::string> commit_single_owner_move(Document& document, bool whole_layer, uint64_t layer_id,
                                                   std::optional<std::vector<uint32_t>> plane,
                                                   std::optional<MaskOutput> mask);
// Writes what changed as one history entry, or into the open group. The
// target comes from validate_owner_movement_target; plane and mask must be
// given where their flags are set.
void commit_owner_movement(Document& document, const OwnerMovementTarget& target,
                           std::optional<std::vector<uint32_t>> plane, std::optional<MaskContent> mask,
                           bool plane_changed, bool mask_changed);

}  // namespace tavelu::engine
