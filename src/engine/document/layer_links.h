#pragma once
// The rule of layer links: every linked layer names the same list of 2..16
// ids, in increasing order, its own among them.

#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {

// "Layer links exceed the raster layer limit" above 16 records, else
// "Invalid reciprocal layer link membership" at the first broken link.
Result<void, std::string> validate_layer_links(std::span<const LayerRecord> records);

// Rewrites the links of `new_records` from the old records with the same
// ids: each keeps the members of its old set that are still listed, in their
// order, when at least two remain; otherwise, and for a new id, no links.
// Both lists must pass the link rule.
Result<void, std::string> carry_layer_links(std::span<const LayerRecord> old_records,
                                            std::span<LayerRecord> new_records);

// Every link set once (listed by its first member), in ascending
// lexicographic order of the member lists.
std::vector<std::vector<uint64_t>> collect_layer_link_sets(std::span<const LayerRecord> records);

}  // namespace tavelu::engine
