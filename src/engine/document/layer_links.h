#pragma once
// The rule of layer links: every linked layer names the same list of 2..16
// ids, in increasing order, its own among them.

#include <span>
#include <string>

#include "common/result.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {

// "Layer links exceed the raster layer limit" above 16 records, else
// "Invalid reciprocal layer link membership" at the first broken link.
Result<void, std::string> validate_layer_links(std::span<const LayerRecord> records);

}  // namespace tavelu::engine
