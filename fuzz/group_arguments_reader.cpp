// The group and layer batch argument readers: the group check of every group
// operation and the batch request read any JSON value without fault, read
// it the same twice, and accept only what their rules allow.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "application/groups/group_arguments.h"
#include "application/layer_batch/layer_batch.h"
#include "common/json/json.h"
#include "engine/document/name_rules.h"
#include "input.h"

namespace {

using tavelu::Operation;

// Only the operations listed here reach the group check, so one left out goes untested without any
// failure showing it.
constexpr std::array group_operations = {
    Operation::group_query,    Operation::group_create,         Operation::group_create_selected,
    Operation::group_properties, Operation::group_move,         Operation::group_ungroup,
    Operation::group_ungroup_parent, Operation::group_delete,   Operation::group_duplicate,
    Operation::group_merge,    Operation::group_select_layers,
};

// An accepted entry list holds distinct entries with positive ids.
void check_entries(const tavelu::json::Value& args, std::string_view key) {
  using namespace tavelu;
  // A missing key passes: the caller tries both list keys for each operation, whichever of them
  // the request holds.
  if (!args.is_object() || !args.contains(key)) return;
  auto entries = application::read_group_entries(args[std::string(key)]);
  fuzz::check(entries.ok(), "an accepted list reads");
  for (std::size_t k = 0; k < entries->size(); ++k) {
    fuzz::check((*entries)[k].id >= 1 && (*entries)[k].id <= 4294967295u, "entry ids are positive 32-bit ids");
    // Each entry is counted over the whole list and must find only itself. In a list a, b, a the
    // first entry counts 2 and the check fails. Comparing for equality is enough, so the entries
    // need no order.
    fuzz::check(std::count(entries->begin(), entries->end(), (*entries)[k]) == 1, "entries are distinct");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  // The parsed result has to stay alive for the whole run, since args below is a reference into
  // it.
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const json::Value& args = parsed.value();

  // The same value goes to each operation in turn, so one input is judged by the rules of them
  // all.
  for (const Operation operation : group_operations) {
    const Status checked = application::check_group_arguments(operation, args);
    const Status again = application::check_group_arguments(operation, args);
    fuzz::check(checked.ok() == again.ok(), "the group check reads the same twice");
    if (!checked.ok()) {
      fuzz::check(checked.error() == again.error(), "the same fault twice");
      // A refusal by one operation says nothing about the next, so the loop goes on instead of
      // ending the run.
      continue;
    }
    // For the query only the repeated reading is compared; the name and list checks below are for
    // the other operations.
    if (operation == Operation::group_query) continue;
    // Acceptance alone does not promise a name, so its presence and type are tested before it is
    // taken as a string.
    if (args.is_object() && args.contains("name") && args["name"].is_string())
      fuzz::check(engine::is_valid_item_name(args["name"].get<std::string>()), "an accepted name keeps the rule");
    check_entries(args, "members");
    check_entries(args, "items");
  }

  const auto batch = application::read_layer_batch_request(args);
  const auto batch_again = application::read_layer_batch_request(args);
  fuzz::check(batch.ok() == batch_again.ok(), "the batch reads the same twice");
  if (batch.ok()) {
    // A copy is sorted, leaving the batch in its own order. Sorting puts the smallest id in front,
    // the largest at the back and equal ids side by side: 7, 3, 7 becomes 3, 7, 7, where
    // adjacent_find stops at the first 7.
    auto ids = batch->layer_ids;
    std::sort(ids.begin(), ids.end());
    // The empty test has to come first, because front() and back() need at least one element.
    fuzz::check(!ids.empty() && ids.size() <= 16 && ids.front() >= 1 && ids.back() <= 4294967295u &&
                    std::adjacent_find(ids.begin(), ids.end()) == ids.end(),
                "batch ids are 1..16 unique positive 32-bit ids");
    const json::Value child = application::batch_child_arguments(*batch, ids.front());
    fuzz::check(child.is_object(), "a child's arguments are an object");
  } else {
    fuzz::check(batch.error() == batch_again.error(), "the same batch fault twice");
  }
  return 0;
}
