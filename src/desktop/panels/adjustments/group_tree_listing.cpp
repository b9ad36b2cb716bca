/*
 * Reads a JSON listing defensively: a missing key, a value that is not an object, or a member of
 * another type gives null or no id instead of an error. The searches by group and by row rest on
 * the two member readers. Returned pointers reach into the caller's JSON, so they hold only while
 * that value lives unchanged.
 */
#include "desktop/panels/adjustments/group_tree_listing.h"

#include <string>

namespace tavelu::desktop::adjustments {

const json::Value* listing_member(const json::Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> listing_id(const json::Value& object, const char* key) {
  const json::Value* value = listing_member(object, key);
  if (value == nullptr) return std::nullopt;
  // Both integer storages are accepted, so 7 reads as 7 whether it was stored signed or unsigned,
  // while -1 and "7" give no id.
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  return std::nullopt;
}

bool names_item(const json::Value& item, const char* kind, std::uint64_t id) {
  const json::Value* k = listing_member(item, "kind");
  // An item without a usable id compares as nullopt, which equals no number, so it does not match
  // even when 0 is asked for.
  return k != nullptr && k->is_string() && k->get<std::string>() == kind && listing_id(item, "id") == id;
}

const json::Value* group_children(const json::Value& tree, std::uint64_t group_id) {
  const json::Value* groups = listing_member(tree, "groups");
  if (groups == nullptr || !groups->is_array()) return nullptr;
  for (const json::Value& group : *groups)
    if (listing_id(group, "id") == group_id) {
      const json::Value* children = listing_member(group, "children");
      return children != nullptr && children->is_array() ? children : nullptr;
    }
  return nullptr;
}

const json::Value* find_row(const json::Value& tree, const char* kind, std::uint64_t id) {
  const json::Value* rows = listing_member(tree, "rows");
  if (rows == nullptr || !rows->is_array()) return nullptr;
  for (const json::Value& row : *rows)
    if (names_item(row, kind, id)) return &row;
  return nullptr;
}

}  // namespace tavelu::desktop::adjustments
