#pragma once
// The order in which a layer list shows a tree: top of the stack first, each
// group before its contents, with each entry's parent, depth and whether
// every enclosing group is visible. Read only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct DisplayRow {
  GroupItem item;
  uint64_t parent_id = 0;  // 0 at the root
  uint64_t depth = 0;
  // Every enclosing group is visible and so are theirs.
  bool parent_visible = true;
};

// Entries without a record, and layers not among `layer_ids`, get no row.
// The walk stops with "Group depth limit reached" at depth 9 and at an entry
// met a second time (a corrupted tree); the rows walked by then stay.
Result<void, std::string> walk_display_rows(const GroupTree& tree, std::span<const uint64_t> layer_ids,
                                            std::vector<DisplayRow>& rows);

}  // namespace tavelu::engine
