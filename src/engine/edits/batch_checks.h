#pragma once
// What a batch of one layer action over several layers must pass before its
// first layer changes: deleting or duplicating all the targets at once, and
// whether a pixel transform would change a transparency-locked layer's
// transparency. Nothing here changes the document.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace tavelu::engine {

struct Document;

// The targets are layer ids in stack order.
Result<void, std::string> check_batch_delete(const Document& document, std::span<const uint64_t> targets);
// Each copy directly above its source, ids from the next layer id on.
Result<void, std::string> check_batch_duplicate(const Document& document, std::span<const uint64_t> targets);

enum class BatchTransform : uint8_t { translate, rotate_180, flip_vertical, flip_horizontal };

// Whether the transform (an offset for translate) would change a pixel's
// alpha, or any channel of a fully transparent pixel, of raster `index`.
bool transform_changes_transparency(const Document& document, uint64_t index, BatchTransform transform, int64_t dx,
                                    int64_t dy);

}  // namespace tavelu::engine
