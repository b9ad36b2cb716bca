#pragma once
// What the compositor needs of each raster mask: its effective coverage, the
// raw samples with density and feather applied by the compositor's mask
// effects, kept per mask in its render entry and recomputed only where the
// entry's effect-refresh list says.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;
struct NativeBackend;

// The prepared state of a render entry.
struct PreparedMaskEffects {
  struct Unavailable {
    bool operator==(const Unavailable&) const = default;
  };
  // Unavailable, one byte for the whole canvas, or width x height bytes.
  std::variant<Unavailable, uint8_t, std::vector<uint8_t>> coverage;
  uint64_t width = 0;
  uint64_t height = 0;
  // The plane revision the coverage reflects.
  uint64_t revision = 0;
  uint16_t feather_radius = 0;
  uint8_t density = 255;
};

// Density below 255 or a feather radius.
inline bool mask_has_effects(const MaskMetadata& mask) { return mask.density != 255 || mask.feather_radius_px != 0; }

// The mask's own samples as the compositor reads them (stride = canvas width).
MaskSource raw_mask_source(const MaskPlane& plane, uint64_t width);

// Brings every render entry up to date with its mask, rebuilding the list
// when masks were added, removed or reordered; recomputes coverage only
// where needed. Refuses to rebuild or reallocate while an edit is open.
Result<void, std::string> prepare_mask_render_storage(Document& document);

// The coverage the compositor reads for the mask at `mask_index`: its
// plane (stride = canvas width) or a constant.
Result<MaskSource, std::string> effective_mask_coverage(const Document& document, uint64_t mask_index);

// Recomputes the entry's coverage over the rectangles of `refresh` from the
// raw `source`, merging them into one when that costs little overdraw.
Result<void, std::string> apply_mask_effects_region(const NativeBackend& compositor, const MaskSource& source,
                                                    uint16_t feather_radius, uint8_t density, uint64_t width,
                                                    uint64_t height, PreparedMaskEffects& entry,
                                                    DisplayDamage& refresh);

// Before a contact paints the mask at `mask_index`: reserves the feather's
// scratch memory, and turns a uniform plane (and a uniform prepared
// coverage) into explicit bytes a lease can write.
Result<void, std::string> materialize_uniform_mask_plane(Document& document, uint64_t mask_index);

}  // namespace tavelu::engine
