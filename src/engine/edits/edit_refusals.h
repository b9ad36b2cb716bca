#pragma once
// Refusals that several edits share: documents whose adjustment layers or
// raster masks the edit does not carry along.

#include "engine/document/document.h"

namespace tavelu::engine {

inline constexpr const char* kAdjustmentsUnsupportedMessage =
    "This operation does not support non-raster adjustment stack items";
inline constexpr const char* kMasksUnsupportedMessage =
    "This operation requires mask-aware editing support; the document and raster masks are unchanged";

inline bool has_adjustment_items(const Document& document) {
  return document.layers.groups && !document.layers.groups->adjustments.empty();
}

inline bool has_raster_masks(const Document& document) { return !document.masks.state.items.empty(); }

}  // namespace tavelu::engine
