#pragma once
// The "Group Actions" menu of the group inspector, as entries with their
// enable rules and requests, drawn by the shared menu entry painter.

#include <vector>

#include "desktop/panels/layers/query_records.h"
#include "desktop/panels/layers/shared_entries.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct GroupActionFacts {
  bool contact_idle = true;
  bool pointer_held = false;
  bool liquify_registered = false;
};

std::vector<MenuEntryModel> group_actions_menu(const engine::Document& document, const QueryGroup& group,
                                               const GroupActionFacts& facts);

// "Move to Group": "Root Stack", then every group by its path ("A / B");
// the moved group itself, its parent and its descendants are disabled.
// Labels other than "Root Stack" are names, not catalog keys.
std::vector<MenuEntryModel> move_to_group_entries(const std::vector<QueryGroup>& groups, std::size_t root_count,
                                                  std::uint64_t moved);

}  // namespace tavelu::desktop
