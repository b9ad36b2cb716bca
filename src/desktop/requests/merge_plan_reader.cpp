/*
 * Lists the JSON members of a merge plan beside the MergePlan fields they fill, and reads a plan
 * through that list.
 */
#include "desktop/requests/merge_plan_reader.h"

#include <tuple>

#include "common/json/form.h"

namespace tavelu::json {

using desktop::MergePlan;

template <>
struct Form<MergePlan> {
  static constexpr std::string_view name = "Plan";
  // Members that are not listed are skipped, so a plan carrying extra ones still reads.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The order matters for the array form: its fourth element goes to layer_id, although the struct
  // declares that field last.
  static constexpr auto fields = std::tuple{
      field("layer_ids", &MergePlan::layer_ids, codec::list(codec::u64)),
      field("common_parent_id", &MergePlan::common_parent_id, codec::u64),
      field("parent_index", &MergePlan::parent_index, codec::u64),
      field("layer_id", &MergePlan::layer_id, codec::u64),
      field("consumed_hidden_ids", &MergePlan::consumed_hidden_ids, codec::list(codec::u64)),
      field("interleaved_unselected_ids", &MergePlan::interleaved_unselected_ids, codec::list(codec::u64)),
      field("changes_stacking", &MergePlan::changes_stacking, codec::boolean),
      field("output_buffer_bytes", &MergePlan::output_buffer_bytes, codec::u64),
      field("backdrop_policy", &MergePlan::backdrop_policy, codec::string)};
};

}  // namespace tavelu::json

namespace tavelu::desktop {

Result<MergePlan, std::string> read_merge_plan(const json::Value& value) {
  MergePlan plan;
  json::Error error;
  // On failure the partly filled plan is discarded and the message alone is returned.
  if (!json::codec::nested<MergePlan>.read(value, plan, error)) return fail(error.message());
  return plan;
}

}  // namespace tavelu::desktop
