#pragma once
// The live preview of a document whose raster planes or raster-mask planes
// are replaced by new contents, rendered without touching the document, and
// its memory cost checked beforehand. Transform controls, Liquify and the
// adjustment and colour previews all draw through it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/damage/display_damage.h"
#include "engine/document/spare_planes.h"

namespace tavelu::engine {

struct Document;
struct CompositionState;

struct OwnerPreviewCost {
  uint64_t composite_bytes = 0;  // one RGBA8 canvas
  uint64_t effect_bytes = 0;     // private mask-effect coverage
  uint64_t extra_bytes = 0;      // both
  bool operator==(const OwnerPreviewCost&) const = default;
};

// Borrowed from the caller: width x height pixels.
struct PreviewRasterOverride {
  uint64_t layer_id = 0;
  std::span<const uint32_t> pixels;
};

// Borrowed: a plane of width x height samples, or (no plane) one value.
struct PreviewMaskOverride {
  uint64_t mask_id = 0;
  std::optional<std::span<const uint8_t>> plane;
  uint8_t uniform = 0;
};

// The rendered rectangles' pixels, rectangle after rectangle in damage
// order, each row by row.
// Its plane is kept for the next preview once it goes (spare_planes.h).
struct OwnerPreviewImage {
  std::vector<uint32_t> pixels;
  DisplayDamage damage;

  OwnerPreviewImage() = default;
  OwnerPreviewImage(const OwnerPreviewImage&) = default;
  OwnerPreviewImage(OwnerPreviewImage&&) noexcept = default;
  OwnerPreviewImage& operator=(const OwnerPreviewImage&) = default;
  OwnerPreviewImage& operator=(OwnerPreviewImage&&) noexcept = default;
  ~OwnerPreviewImage() { keep_spare_plane(std::move(pixels)); }
};

// Private mask-effect coverage kept between renders of one preview.
struct PreviewMaskEffectEntry {
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t document_identity = 0;
  uint64_t mask_id = 0;
  uint16_t feather_radius_px = 0;
  uint8_t density = 255;
  std::vector<uint8_t> coverage;
};
using PreviewMaskEffectCache = std::vector<PreviewMaskEffectEntry>;

inline constexpr uint64_t kPreviewCompositePixels = 16777216;
inline constexpr uint64_t kPreviewEffectBytes = 67108864;

// The document can be previewed and both budgets hold for a preview that
// replaces the listed masks' contents.
Result<OwnerPreviewCost, std::string> estimate_owner_preview_cost(const Document& document,
                                                                  std::span<const uint64_t> mask_ids);

// `geometry`: the replacements move pixels (position locks count).
// `composition`: compiled steps, mask flags and tables used instead of the
// document's. `regions` limit the render when every step is per-pixel.
// `cache`, when given, is read and replaced.
Result<OwnerPreviewImage, std::string> render_owner_preview(const Document& document,
                                                            std::span<const PreviewRasterOverride> rasters,
                                                            std::span<const PreviewMaskOverride> masks, bool geometry,
                                                            const CompositionState* composition,
                                                            const DisplayDamage* regions,
                                                            PreviewMaskEffectCache* cache);

}  // namespace tavelu::engine
