#pragma once
// The two checks every road that moves or transforms a layer's pixels
// shares: the region a plain target moves from, and whether a new plane may
// replace a layer's pixels under its locks.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/transform/movement_target.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::engine {

struct Document;

// selection_mask: the selected samples' box; the others need the active
// layer visible; layer: the whole canvas; selection: the selected box; auto:
// selection with a current selection, else layer.
Result<SourceBounds, std::string> resolve_movement_source_region(const Document& document, MovementTarget target);

// The raster exists, is not pixel-locked, (with `check_position`) not
// position-locked, the plane holds width x height pixels, and under alpha
// lock no alpha changes and no clear pixel changes at all.
Result<void, std::string> check_rasters_unlocked_for_transform(const Document& document, uint64_t raster,
                                                               std::span<const uint32_t> plane, bool check_position);

}  // namespace tavelu::engine
