#pragma once
// Every change of the layer hierarchy ends here: the document receives a
// complete new group tree, its raster storage follows the tree's leaf order,
// and the graph follows the layer list, all as one undoable step.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/edits/before_change.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;

// A tree with no groups and version 1 or 2 is stored as no tree. A new tree
// equal to the stored one (or both absent) that keeps the order records
// nothing.
Result<void, std::string> apply_group_tree_edit(Document& document, GroupTree tree, uint64_t next_group_id,
                                                const BeforeChange& before_change = {});

// Moves the rasters into the order of `layer_ids` (bottom first), which must
// name every layer once; with a tree, only as far as no group is split.
Result<void, std::string> reorder_rasters(Document& document, std::span<const uint64_t> layer_ids,
                                          const BeforeChange& before_change = {});

}  // namespace tavelu::engine
