#pragma once
// The whole canvas as it would look if one adjustment layer took a draft's
// values, rendered without touching the document.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;

// Width x height pixel words, row by row. Refuses an open contact, a draft
// or document that does not validate, an adjustment the tree lacks, and
// passes on the derivation's and the preview renderer's messages.
Result<std::vector<uint32_t>, std::string> render_adjustment_preview(const Document& document, uint64_t adjustment_id,
                                                                     const AdjustmentBody& draft);

}  // namespace tavelu::engine
