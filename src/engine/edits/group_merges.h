#pragma once
// Merges of a document with a group tree: one group and everything under it
// becomes one raster layer where the group stood, or every effectively
// visible layer becomes one layer on top. Each renders through the
// compositor and records one history step.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/edits/before_change.h"

namespace tavelu::engine {

struct Document;

// Whether `merge_group` would accept this group; changes nothing.
Result<void, std::string> check_group_merge_allowed(const Document& document, uint64_t group_id);
// The merged layer takes the group's name, visibility, opacity and blend mode
// and a new id, which is returned.
Result<uint64_t, std::string> merge_group(Document& document, uint64_t group_id);
// The merged layer keeps the topmost merged layer's id and goes to the top;
// `before_change` runs after every check, before the layers are read.
Result<void, std::string> merge_visible_layers(Document& document, const BeforeChange& before_change = {});

}  // namespace tavelu::engine
