#pragma once
// Reading a raster mask's samples whole: as stored, as the compositor covers
// with them, and inverted through the compositor's mask effects. Nothing of
// the document's masks changes, though the effective read brings the render
// entries up to date.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

struct Document;

// width x height samples; a uniform plane is expanded.
Result<std::vector<uint8_t>, std::string> raw_mask_samples(const Document& document, uint64_t mask_id);

// The coverage the compositor applies: a disabled mask reveals everything,
// density and feather come from the mask effects.
Result<MaskPlane::Samples, std::string> effective_mask_samples(Document& document, uint64_t mask_id);

// 255 minus every sample, computed by the compositor; uniform when every
// result sample is the same.
Result<MaskPlane::Samples, std::string> inverted_mask_samples(const Document& document, uint64_t mask_id);

}  // namespace tavelu::engine
