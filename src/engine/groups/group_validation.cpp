/*
 * Checks a whole group tree, or a single adjustment body, and stops at the first failure.
 * validate_group_tree starts with versions, counts and allocators, goes on to the adjustment and
 * group records, and finally walks the item lists to see that they place each record and layer.
 * The walk fills a set of met items and a list of layer ids, and both are compared with the
 * records afterwards. An adjustment inside a tree and a body on its own go through the same
 * check_adjustment_fields.
 */
#include "engine/groups/group_validation.h"

#include <algorithm>
#include <cmath>

#include "engine/document/name_rules.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

// Ids must stay below their allocator, so an allocator of 4294967296 still admits the highest id,
// 4294967295.
constexpr uint64_t kIdentityLimit = 4294967296;  // allocators may reach it
constexpr uint64_t kMaxId = 4294967295;
constexpr uint64_t kMaxSharedTargets = 16;

auto refuse(const char* message) { return fail(std::string(message)); }

bool neutral_filter_fields(const AdjustmentBody& body) { return body.filter == 0 && body.amount == 0.0f; }

bool valid_filter_amount(const AdjustmentBody& body) {
  if (body.filter > filter_kind_count - 1 || !std::isfinite(body.amount) || body.amount > 1.0f) return false;
  // Filters 0 and 1 take amounts from 0 to 1, the other registered filters from -1 to 1. An amount
  // of -0.5 therefore fails for filter 1. NaN was already turned away by the finiteness test.
  return body.amount >= (body.filter <= 1 ? 0.0f : -1.0f);
}

Result<void, std::string> check_family(Result<void, std::string> parameters, const AdjustmentBody& body,
                                       const char* neutral_message) {
  // The caller has already run the parameter check, so its message takes precedence over the one
  // about neutral fields.
  TAVELU_TRY(parameters);
  if (!neutral_filter_fields(body)) return refuse(neutral_message);
  return {};
}

Result<void, std::string> check_group_allocators(const GroupTree& tree, uint64_t next_group_id) {
  const bool pass_through = std::any_of(tree.groups.begin(), tree.groups.end(), [](const Group& group) {
    return group.compositing == GroupCompositing::kPassThrough;
  });
  const bool version_known = tree.version >= 1 && tree.version <= 3;
  // Versions 1 and 2 hold groups only and no adjustment allocator.
  const bool form_fits = tree.version == 3 ||
                         (!tree.groups.empty() && tree.adjustments.empty() && tree.next_adjustment_id == 0);
  // A group allocator of 0 is accepted only while there are no groups. Pass-through groups need
  // version 2 or later.
  if (!version_known || (tree.version == 1 && pass_through) || !form_fits || tree.groups.size() > kMaxGroups ||
      next_group_id > kIdentityLimit || (!tree.groups.empty() && next_group_id == 0)) {
    return refuse("Invalid group count or allocator");
  }
  if (tree.adjustments.size() > kMaxAdjustments ||
      (tree.version == 3 && (tree.next_adjustment_id < 1 || tree.next_adjustment_id > kIdentityLimit))) {
    return refuse("Invalid adjustment count or allocator");
  }
  return {};
}

Result<void, std::string> check_adjustments(const GroupTree& tree, std::span<const uint64_t> layer_ids) {
  // Starting from 0 and requiring a strict increase catches duplicates and wrong order in one
  // comparison: ids 2, 5, 5 fail at the third.
  uint64_t previous = 0;
  for (const Adjustment& adjustment : tree.adjustments) {
    TAVELU_TRY(validate_adjustment(adjustment));
    if (const auto& targets = adjustment.body.target_layer_ids) {
      // The lookup fails when no item list holds the adjustment. Success with an empty parent
      // means the root, the only place where an adjustment with a target list may stand, even if
      // that list is empty.
      auto parent = find_item_parent(tree, adjustment.id, GroupItemKind::kAdjustment);
      if (!parent.ok()) return fail(std::move(parent).error());
      if (parent.value()) return refuse("Shared adjustment controllers must remain at the root");
      for (uint64_t target : *targets) {
        if (std::find(layer_ids.begin(), layer_ids.end(), target) == layer_ids.end()) {
          return refuse("A bound raster is missing; unbind it before deleting or replacing it");
        }
      }
    }
    if (adjustment.id <= previous || adjustment.id >= tree.next_adjustment_id) {
      return refuse("Invalid or duplicate adjustment identity");
    }
    previous = adjustment.id;
  }
  return {};
}

Result<void, std::string> check_groups(const GroupTree& tree, uint64_t next_group_id) {
  for (size_t i = 0; i < tree.groups.size(); ++i) {
    const Group& group = tree.groups[i];
    // Groups are stored in no particular order, so each id is compared with all earlier ones. The
    // group count was limited beforehand, which keeps this scan short.
    const bool repeated = std::any_of(tree.groups.begin(), tree.groups.begin() + static_cast<ptrdiff_t>(i),
                                      [&](const Group& earlier) { return earlier.id == group.id; });
    if (group.id == 0 || group.id >= next_group_id || repeated || !is_valid_item_name(group.name)) {
      return refuse("Invalid group identity or name");
    }
  }
  return {};
}

}  // namespace

Result<void, std::string> validate_group_tree(const GroupTree& tree, std::span<const uint64_t> layer_ids,
                                              uint64_t next_group_id) {
  TAVELU_TRY(check_group_allocators(tree, next_group_id));
  TAVELU_TRY(check_adjustments(tree, layer_ids));
  TAVELU_TRY(check_groups(tree, next_group_id));
  SeenItems seen;
  std::vector<uint64_t> leaves;
  TAVELU_TRY(validate_group_membership(tree, tree.roots, seen, leaves, 0));
  // The membership walk shows that placed groups and adjustments have records; this shows the
  // reverse, that each record is placed. Two groups that contain only each other are never reached
  // from the roots and are caught here.
  const bool every_item_met =
      std::all_of(tree.groups.begin(), tree.groups.end(),
                  [&](const Group& group) { return seen.contains({GroupItemKind::kGroup, group.id}); }) &&
      std::all_of(tree.adjustments.begin(), tree.adjustments.end(), [&](const Adjustment& adjustment) {
        return seen.contains({GroupItemKind::kAdjustment, adjustment.id});
      });
  // The comparison covers length and order: leaves 1, 2, 3 do not match layer ids 1, 3, 2, nor 1,
  // 2.
  if (!std::equal(leaves.begin(), leaves.end(), layer_ids.begin(), layer_ids.end()) || !every_item_met) {
    return refuse("Group leaves must contain every raster exactly once in storage order");
  }
  return {};
}

Result<void, std::string> validate_group_membership(const GroupTree& tree, const std::vector<GroupItem>& items,
                                                    SeenItems& seen, std::vector<uint64_t>& leaves, uint64_t depth) {
  for (const GroupItem& item : items) {
    // Items are marked before their children are visited, so a group that contains itself is
    // refused when it is met again inside its own list.
    if (item.id == 0 || !seen.insert({item.kind, item.id}).second) {
      return refuse("Duplicate or cyclic group membership");
    }
    switch (item.kind) {
      case GroupItemKind::kLayer:
        leaves.push_back(item.id);
        break;
      case GroupItemKind::kGroup: {
        // Root items have depth 0. A group at depth 7 passes and its children sit at depth 8,
        // where only layers and adjustments are accepted. That keeps valid trees below
        // kMaxGroupWalkDepth, so the other walks do not fail on them.
        if (depth > kMaxGroupNestingDepth) return refuse("Group depth limit reached");
        auto group = find_group(tree.groups, item.id);
        if (!group.ok()) return fail(std::move(group).error());
        TAVELU_TRY(validate_group_membership(tree, group.value()->children, seen, leaves, depth + 1));
        break;
      }
      case GroupItemKind::kAdjustment:
        TAVELU_TRY(lookup_adjustment(tree.adjustments, item.id));
        break;
    }
  }
  return {};
}

Result<void, std::string> validate_adjustment(const Adjustment& adjustment) {
  if (adjustment.id < 1 || adjustment.id > kMaxId) return refuse("Invalid adjustment identity");
  return check_adjustment_fields(copy_adjustment_body(adjustment));
}

Result<void, std::string> check_adjustment_fields(const AdjustmentBody& body) {
  if (const auto& targets = body.target_layer_ids) {
    // An empty list is valid. Each id is searched for among those before it, so 4, 7, 4 fails at
    // the third entry, and the loop ends at the first bad id.
    bool valid = targets->size() <= kMaxSharedTargets;
    for (size_t i = 0; valid && i < targets->size(); ++i) {
      const uint64_t id = (*targets)[i];
      valid = id >= 1 && id <= kMaxId &&
              std::find(targets->begin(), targets->begin() + static_cast<ptrdiff_t>(i), id) ==
                  targets->begin() + static_cast<ptrdiff_t>(i);
    }
    if (!valid) return refuse("Shared adjustment targets require up to sixteen unique positive raster IDs");
  }
  // Having no family is allowed too; the filter and amount fields then need not be neutral. With
  // at most one family set, no more than one of the four blocks below runs.
  const int families = int{body.quantization.has_value()} + int{body.curves.has_value()} +
                       int{body.hsl.has_value()} + int{body.levels.has_value()};
  if (families > 1) return refuse("Adjustment intent must select only one effect family");
  if (body.quantization) {
    TAVELU_TRY(check_family(validate_quantization(body.quantization->value, body.quantization->effect), body,
                            "Quantization adjustments require neutral legacy filter fields"));
  }
  if (body.hsl) {
    TAVELU_TRY(check_family(validate_hsl(*body.hsl), body, "HSL adjustments require neutral legacy filter fields"));
  }
  if (body.curves) {
    TAVELU_TRY(check_family(validate_curves(*body.curves), body,
                            "Curves adjustments require neutral legacy filter fields"));
  }
  if (body.levels) {
    TAVELU_TRY(check_family(validate_levels(*body.levels), body,
                            "Levels adjustments require neutral legacy filter fields"));
  }
  // This applies to every body. Where a family is set, filter and amount are already known to be 0
  // and pass the amount check.
  if (!is_valid_item_name(body.name) || !is_valid_node_type(body.node_type) || !valid_filter_amount(body)) {
    return refuse("Invalid adjustment name, registered filter or parameters");
  }
  return {};
}

}  // namespace tavelu::engine
