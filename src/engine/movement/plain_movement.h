#pragma once
// Moves of the plain targets of a document without raster masks: the
// active layer's whole plane, its selected pixels with the selection, or the
// selection outline alone, by whole pixels through the painting library,
// committed as one undo step with the stored transform left as it was.

#include <string>

#include "common/result.h"
#include "engine/transform/painting_kernels.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// Modes 0 and 1 need the active layer visible; modes 1 and 2 a current
// selection with a nonzero sample.
Result<void, std::string> check_plain_move(const Document& document, uint32_t mode);

// The move itself; an offset of (0, 0), or one that changes nothing,
// records nothing.
Result<void, std::string> apply_plain_move(const PaintingKernels& kernels, Document& document,
                                           const MoveOptions& options);

}  // namespace tavelu::engine
