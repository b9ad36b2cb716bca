/*
 * Flattens a group tree into list rows by a depth-first walk. Item lists are stored bottom first,
 * so each is read backwards. The caller's row vector and the set of met items are shared by the
 * whole recursion, while parent, depth and visibility go down as arguments.
 */
#include "engine/groups/display_rows.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

struct Walk {
  const GroupTree& tree;
  std::span<const uint64_t> layer_ids;
  std::vector<DisplayRow>& rows;
  std::set<std::pair<GroupItemKind, uint64_t>> seen;

  Result<void, std::string> items(const std::vector<GroupItem>& list, uint64_t parent_id, uint64_t depth,
                                  bool parent_visible) {
    for (auto item = list.rbegin(); item != list.rend(); ++item) {
      // Kind is part of the key, so layer 5 and group 5 do not collide. An entry that gets no row
      // still counts as met.
      if (depth >= kMaxGroupWalkDepth || !seen.insert({item->kind, item->id}).second) {
        return fail(std::string("Group depth limit reached"));
      }
      const DisplayRow row{*item, parent_id, depth, parent_visible};
      switch (item->kind) {
        case GroupItemKind::kLayer:
          if (std::find(layer_ids.begin(), layer_ids.end(), item->id) != layer_ids.end()) rows.push_back(row);
          break;
        case GroupItemKind::kAdjustment:
          if (lookup_adjustment(tree.adjustments, item->id).ok()) rows.push_back(row);
          break;
        case GroupItemKind::kGroup: {
          auto group = find_group(tree.groups, item->id);
          if (!group.ok()) break;
          rows.push_back(row);
          // A hidden group lowers the flag for its contents, not for its own row.
          TAVELU_TRY(items(group.value()->children, item->id, depth + 1, parent_visible && group.value()->visible));
          break;
        }
      }
    }
    return {};
  }
};

}  // namespace

Result<void, std::string> walk_display_rows(const GroupTree& tree, std::span<const uint64_t> layer_ids,
                                            std::vector<DisplayRow>& rows) {
  Walk walk{tree, layer_ids, rows, {}};
  return walk.items(tree.roots, 0, 0, true);
}

}  // namespace tavelu::engine
