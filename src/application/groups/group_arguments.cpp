/*
 * Reads and checks the arguments of group requests before an edit acts on them. The readers build
 * on one another: a list reads its entries one by one, an entry reads its id as a selector, and
 * the request check adds the rule against duplicates. That check keeps nothing of what it reads
 * and returns a status alone.
 */
#include "application/groups/group_arguments.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "application/layers/layer_query.h"
#include "common/action_error_json.h"
#include "engine/document/name_rules.h"
#include "engine/forms/group_tree.h"

namespace tavelu::application {

namespace {

// The largest u32, which a double holds exactly, so the limit itself is still accepted.
constexpr double max_selector = 4294967295.0;

ActionError group_error(std::string_view message) { return new_action_error("group_edit", message); }

// Gives a shared static null when `args` is not an object or lacks the key, so callers can test
// the type without a lookup of their own. A found reference lives no longer than `args`.
const json::Value& member_or_null(const json::Value& args, std::string_view key) {
  static const json::Value null_value;
  if (!args.is_object()) return null_value;
  const auto found = args.find(key);
  return found != args.end() ? *found : null_value;
}

Result<engine::GroupItem> read_group_entry(const json::Value& element) {
  auto id = read_group_selector(member_or_null(element, "id"));
  if (!id.ok()) return fail(std::move(id).error());
  // Zero passes as a selector but not as an entry id, hence the extra test.
  if (*id == 0) return fail(group_error("Group entry IDs must be positive"));
  json::Value entry = element;
  // The checked id replaces the given one before the typed read, so an entry with id 3.0 reaches
  // read_value as the integer 3. Working on a copy leaves the caller's JSON as it was.
  entry["id"] = *id;
  auto item = engine::read_value<engine::GroupItem>(entry);
  if (!item.ok()) return fail(action_error_from_json_error(std::move(item).error()));
  return *item;
}

Status check_entry_list(const json::Value& args, std::string_view key) {
  // An absent key is accepted, but a key that is present must hold an array, so an explicit null
  // is refused.
  if (!args.contains(key)) return {};
  auto entries = read_group_entries(args[std::string(key)]);
  if (!entries.ok()) return fail(std::move(entries).error());
  // Compares each entry with those before it: in a list A, B, A the repeat is found at k = 2.
  for (std::size_t k = 0; k < entries->size(); ++k) {
    if (std::find(entries->begin(), entries->begin() + static_cast<std::ptrdiff_t>(k), (*entries)[k]) !=
        entries->begin() + static_cast<std::ptrdiff_t>(k))
      return fail(group_error("Group entry references must be unique"));
  }
  return {};
}

}  // namespace

Result<std::uint64_t> read_group_selector(const json::Value& value) {
  const auto refused = [] { return fail(group_error("Group selectors must be bounded integers")); };
  if (!value.is_number()) return refused();
  const double number = value.get<double>();
  // The tests run on the double before any cast to an integer: 2.5 fails the floor test and
  // 4294967296 the limit.
  if (!std::isfinite(number) || number < 0.0 || number != std::floor(number) || number > max_selector)
    return refused();
  // An unsigned number keeps its exact value; a float is whole by now.
  return value.is_number_unsigned() ? value.get<std::uint64_t>() : static_cast<std::uint64_t>(number);
}

Result<std::vector<engine::GroupItem>> read_group_entries(const json::Value& value) {
  if (!value.is_array()) return fail(group_error("Group entries must be an array"));
  std::vector<engine::GroupItem> items;
  items.reserve(value.size());
  for (const json::Value& element : value) {
    auto item = read_group_entry(element);
    if (!item.ok()) return fail(std::move(item).error());
    items.push_back(*item);
  }
  return items;
}

Result<engine::GroupCompositing> read_group_compositing(const json::Value& value) {
  auto mode = engine::read_value<engine::GroupCompositing>(value);
  if (!mode.ok()) return fail(action_error_from_json_error(std::move(mode).error()));
  return *mode;
}

Status check_group_arguments(Operation operation, const json::Value& args) {
  if (operation == Operation::group_query) {
    auto query = read_layer_query_fields(args);
    if (!query.ok()) return fail(std::move(query).error());
    return {};
  }
  if (!args.is_object()) return {};
  const json::Value& name = member_or_null(args, "name");
  // A name that is absent or not a string passes this test; the name rule is applied to text
  // alone.
  if (name.is_string() && !engine::is_valid_item_name(name.get_ref<const std::string&>()))
    return fail(group_error("Group names must be nonblank, single-line and at most 512 UTF-8 bytes"));
  TAVELU_TRY(check_entry_list(args, "members"));
  return check_entry_list(args, "items");
}

ActionError group_edit_error(std::string message) { return make_action_error("group_edit", std::move(message)); }

}  // namespace tavelu::application
