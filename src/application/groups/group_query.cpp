/*
 * Answers a search over the group tree by marking and thinning the rows of its JSON state. The
 * layer query supplies the matching layers, while group and adjustment matches are worked out here
 * from the tree. Those matched sets are copied into shown sets, which grow downward with the
 * contents of matched groups and upward with the groups around each shown row. The last pass keeps
 * the shown rows in tree order and flags each as matched or as context. The shown sets must be
 * complete before that pass drops rows.
 */
#include "application/groups/group_query.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "application/groups/group_tree_state.h"
#include "application/layers/layer_query.h"
#include "application/session/painting_session.h"
#include "engine/native_backend.h"

namespace tavelu::application {

namespace {

using IdSet = std::set<std::uint64_t>;
using ParentMap = std::map<std::uint64_t, std::uint64_t>;

// Ancestor chains are at most this long: a group and its 16 possible parents.
constexpr int group_chain_ids = 17;
// One id fewer than above, because this climb starts at a row's parent and not at the row itself.
constexpr int parent_chain_ids = 16;

// Yields nothing for an absent key or a value not stored as an unsigned number, so callers skip
// such ids instead of failing.
std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

void add_unsigned(const json::Value& array, IdSet& out) {
  if (!array.is_array()) return;
  for (const json::Value& element : array)
    if (element.is_number_unsigned()) out.insert(element.get<std::uint64_t>());
}

std::string lowered_name(const json::Value& row) {
  const auto found = row.find("name");
  return found != row.end() && found->is_string() ? lower_case(found->get_ref<const std::string&>()) : std::string();
}

bool contains_text(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The row's boolean `key` equals the argument's when that is a boolean.
bool condition_holds(const json::Value& args, const json::Value& row, std::string_view key) {
  const auto wanted = args.find(key);
  if (wanted == args.end() || !wanted->is_boolean()) return true;
  const auto found = row.find(key);
  // A row without the boolean fails a condition that was asked for.
  return found != row.end() && found->is_boolean() && found->get<bool>() == wanted->get<bool>();
}

// Adds `start` and the groups above it to `shown`, at most `limit` ids.
void add_chain(const ParentMap& parents, std::uint64_t start, int limit, IdSet& shown) {
  std::uint64_t id = start;
  for (int k = 0; k < limit && id != 0; ++k) {
    // An id unknown to the map ends the climb before it is added, and the limit ends it should
    // parent links form a loop. With group 9 inside group 4 at the root, starting from 9 adds 9
    // and 4, then stops at parent 0.
    const auto found = parents.find(id);
    if (found == parents.end()) return;
    shown.insert(id);
    id = found->second;
  }
}

// The start belongs to its own chain, so a matched group meets itself.
bool chain_meets(const ParentMap& parents, std::uint64_t start, const IdSet& wanted) {
  std::uint64_t id = start;
  for (int k = 0; k < group_chain_ids && id != 0; ++k) {
    const auto found = parents.find(id);
    if (found == parents.end()) return false;
    if (wanted.contains(id)) return true;
    id = found->second;
  }
  return false;
}

json::Value ascending(const IdSet& ids) {
  json::Value out = json::Value::array();
  for (std::uint64_t id : ids) out.push_back(id);
  return out;
}

const json::Value& member_or_null(const json::Value& object, std::string_view key) {
  static const json::Value null_value;
  const auto found = object.find(key);
  return found != object.end() ? *found : null_value;
}

}  // namespace

Result<json::Value> run_group_query(const PaintingSession& session, const json::Value& args) {
  auto layers = handle_layer_query(session, args);
  if (!layers.ok()) return fail(std::move(layers).error());
  IdSet matched_layers;
  add_unsigned(member_or_null(*layers, "matching_layer_ids"), matched_layers);
  json::Value tree = build_group_tree_json(session.document);
  const json::Value& groups = tree["groups"];
  const json::Value& rows = tree["rows"];

  ParentMap parents;
  // Parent 0 stands for the root level; a group without a readable parent ends its chain there.
  for (const json::Value& group : groups)
    if (const auto id = unsigned_member(group, "id")) parents[*id] = unsigned_member(group, "parent_id").value_or(0);

  const json::Value& query = member_or_null(args, "query");
  const std::string needle = query.is_string() ? lower_case(query.get_ref<const std::string&>()) : std::string();
  bool other_fields = false;
  bool only_text_and_visibility = true;
  // The keys decide which kinds can match. A "query" of "sky" together with "visible" sets
  // other_fields but leaves only_text_and_visibility true: groups no longer match by name, while
  // adjustments still can.
  for (const auto& [key, value] : args.items()) {
    if (key != "query") other_fields = true;
    if (key != "query" && key != "visible" && key != "effective_visible") only_text_and_visibility = false;
  }
  // An empty query string on its own is no filter, but another key of whatever value is one.
  const bool filter_active = other_fields || (query.is_string() && !query.get_ref<const std::string&>().empty());

  IdSet matched_groups;
  if (!needle.empty() && !other_fields) {
    for (const json::Value& group : groups)
      if (const auto id = unsigned_member(group, "id"); id && contains_text(lowered_name(group), needle))
        matched_groups.insert(*id);
  }
  IdSet matched_adjustments;
  if (only_text_and_visibility) {
    for (const json::Value& row : rows) {
      const auto id = unsigned_member(row, "id");
      if (!id || member_or_null(row, "kind") != "adjustment") continue;
      // An empty needle is found in any name, so a request with "visible" alone matches
      // adjustments on visibility.
      if (contains_text(lowered_name(row), needle) && condition_holds(args, row, "visible") &&
          condition_holds(args, row, "effective_visible"))
        matched_adjustments.insert(*id);
    }
  }

  // Copies, so that context added below does not count as a match.
  IdSet shown_layers = matched_layers;
  IdSet shown_groups = matched_groups;
  IdSet shown_adjustments = matched_adjustments;
  // Reaches nested groups as well: if group 5 matches and holds group 6, the chain 6, 5 meets the
  // match, so group 6 is shown with the layers and adjustments listed under it.
  for (const json::Value& group : groups) {
    const auto id = unsigned_member(group, "id");
    if (!id || !chain_meets(parents, *id, matched_groups)) continue;
    shown_groups.insert(*id);
    add_unsigned(member_or_null(group, "layer_ids"), shown_layers);
    add_unsigned(member_or_null(group, "adjustment_ids"), shown_adjustments);
  }
  // The kind picks the set, so a layer and a group with equal ids are not confused. A kind other
  // than group or adjustment is looked up among the layers.
  const auto kind_sets = [](const json::Value& row, const IdSet& layer_set, const IdSet& group_set,
                            const IdSet& adjustment_set) {
    const auto id = unsigned_member(row, "id");
    const json::Value& kind = member_or_null(row, "kind");
    const IdSet& set = kind == "group" ? group_set : kind == "adjustment" ? adjustment_set : layer_set;
    return id && set.contains(*id);
  };
  // One pass is enough although shown_groups grows during it, because add_chain brings in a
  // group's parents together with the group.
  for (const json::Value& row : rows) {
    if (!kind_sets(row, shown_layers, shown_groups, shown_adjustments)) continue;
    if (const auto parent = unsigned_member(row, "parent_id")) add_chain(parents, *parent, parent_chain_ids, shown_groups);
  }

  json::Value output = json::Value::array();
  std::uint64_t matched_count = 0;
  for (const json::Value& row : rows) {
    // Without a filter each row counts as matched, even though matching_group_ids is empty then.
    bool matched = true;
    if (filter_active) {
      if (!kind_sets(row, shown_layers, shown_groups, shown_adjustments)) continue;
      matched = kind_sets(row, matched_layers, matched_groups, matched_adjustments);
    }
    json::Value copy = row;
    copy["matched"] = matched;
    copy["context"] = !matched;
    matched_count += matched ? 1 : 0;
    output.push_back(std::move(copy));
  }

  // `rows` refers to the array that is replaced below, so its size must be taken first; the total
  // thus counts the rows before filtering.
  const std::uint64_t total = rows.size();
  const engine::NativeBackend* backend = session.document.compositing.backend.get();
  tree["rows"] = std::move(output);
  tree["total"] = total;
  tree["matched"] = matched_count;
  tree["filter_active"] = filter_active;
  tree["matching_layer_ids"] = ascending(matched_layers);
  tree["matching_group_ids"] = ascending(matched_groups);
  tree["matching_adjustment_ids"] = ascending(matched_adjustments);
  tree["revision"] = session.revision;
  tree["drawing"] = session.contact.drawing();
  tree["selected_layer_ids"] = member_or_null(*layers, "selected_layer_ids");
  tree["active_layer_id"] = member_or_null(*layers, "active_layer_id");
  tree["renderer_transparent"] = backend != nullptr && backend->supports_transparent_sources();
  // Keys not overwritten above, such as "groups" and "roots", still describe the whole tree and
  // not the filtered rows.
  return tree;
}

}  // namespace tavelu::application
