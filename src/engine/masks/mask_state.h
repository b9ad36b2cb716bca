#pragma once
// Raster-mask metadata: one item per mask, in plane order, ids strictly
// increasing; the id allocator; and where painting goes.

#include <cstdint>
#include <vector>

namespace tavelu::engine {

enum class MaskOwnerKind : uint8_t { kLayer = 0, kGroup = 1, kAdjustment = 2 };

struct MaskOwner {
  MaskOwnerKind kind = MaskOwnerKind::kLayer;
  uint64_t id = 0;

  bool operator==(const MaskOwner&) const = default;
};

struct PaintTarget {
  enum class Kind : uint8_t { kLayerPixels = 0, kMask = 1 };
  Kind kind = Kind::kLayerPixels;
  uint64_t mask_id = 0;  // meaningful for kMask only

  static PaintTarget mask(uint64_t id) { return {Kind::kMask, id}; }
  bool operator==(const PaintTarget& other) const {
    return kind == other.kind && (kind == Kind::kLayerPixels || mask_id == other.mask_id);
  }
};

struct MaskMetadata {
  MaskOwner owner;
  uint64_t id = 0;
  uint16_t feather_radius_px = 0;
  bool enabled = true;
  bool linked = true;
  uint8_t density = 255;

  bool operator==(const MaskMetadata&) const = default;
};

struct MaskState {
  PaintTarget target;
  std::vector<MaskMetadata> items;
  uint64_t next_id = 0;  // 0: no allocator yet
  uint32_t version = 1;

  bool operator==(const MaskState&) const = default;
};

inline constexpr uint64_t kMaxRasterMasks = 32;
inline constexpr uint64_t kMaskSampleBudget = 67108864;
inline constexpr uint16_t kMaxMaskFeatherRadius = 256;
inline constexpr uint64_t kMaskIdLimit = 4294967296;  // allocator ceiling (2^32)

// The metadata of a new mask for `owner`; advances the allocator (0 counts as 1).
MaskMetadata allocate_mask_metadata(MaskState& state, MaskOwner owner);

// Same version, next_id, target and, item by item, the same fields.
bool mask_state_equal(const MaskState& a, const MaskState& b);

// Version 1, no items, no allocator, painting on layer pixels: the state of
// a document that never had a mask.
bool is_empty_mask_state(const MaskState& state);

// A fresh stamp from the process-wide counter (the value before the increment).
uint64_t take_mask_storage_stamp();

}  // namespace tavelu::engine
