#pragma once
// Adding one raster layer as one undoable step: a copy directly above a
// source layer (an exact duplicate, or the source's attributes with supplied
// pixels), and a new unnamed layer of supplied pixels above the active layer
// that may, in the same step, replace a rectangle of the active layer (copy
// or cut to a new layer, paste).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/edits/before_change.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::engine {

struct Document;

// Pixels for a copy of a layer; they and the selection planes are consumed.
struct CopiedPixels {
  std::vector<uint32_t> pixels;  // width x height
  SharedSelectionWire selection_current;
  SharedSelectionWire selection_previous;
};

// A rectangle of the active layer replaced in the same step.
struct SourceReplacement {
  uint64_t x = 0;
  uint64_t y = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<uint32_t> pixels;  // width x height, row-major
};

// The copy is made active and the only selected layer; `before_change`
// runs after the layer checks, before the source is read and before the
// masks are staged (which refuses while a stroke is open).
Result<void, std::string> create_layer_from_copy(Document& document, uint64_t source_index,
                                                 std::optional<CopiedPixels> copied,
                                                 const BeforeChange& before_change = {});

// The new layer is made active and the only selected layer; a current
// selection becomes the previous one.
Result<void, std::string> transfer_pixels_to_new_layer(Document& document, std::vector<uint32_t> pixels,
                                                       const SourceReplacement* replacement);

}  // namespace tavelu::engine
