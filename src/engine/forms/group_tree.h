#pragma once
// JSON forms of the group tree: groups, their items, the adjustment layers,
// a group's compositing mode and the tree itself (null for a document
// without one).

#include <optional>
#include <vector>

#include "engine/forms/forms.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

using OptionalGroupTree = std::optional<GroupTree>;
using GroupItems = std::vector<GroupItem>;
using Adjustments = std::vector<Adjustment>;

TAVELU_FORM_OPERATIONS(GroupTree);
// null: no tree.
TAVELU_FORM_OPERATIONS(OptionalGroupTree);
TAVELU_FORM_OPERATIONS(GroupItem);
TAVELU_FORM_OPERATIONS(GroupItems);
TAVELU_FORM_OPERATIONS(Adjustments);
// "isolated" or "pass_through".
TAVELU_FORM_OPERATIONS(GroupCompositing);

}  // namespace tavelu::engine
