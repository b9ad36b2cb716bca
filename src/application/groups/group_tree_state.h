#pragma once
// The layer hierarchy as one JSON object: the tree, the display rows a
// layer list shows (top of the stack first, each group before its
// contents), one row per group with its merge eligibility, and whether the
// compositor renders pass-through groups. The canvas state embeds it and
// the group query filters its rows.

#include "common/json/json.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {

// {version, roots, groups, adjustments, next_adjustment_id, rows,
// pass_through_available}. A corrupted tree whose walk meets the depth
// limit or an entry twice keeps the rows walked until then and names why
// under "tree_error". Changes nothing.
json::Value build_group_tree_json(const engine::Document& document);

}  // namespace tavelu::application
