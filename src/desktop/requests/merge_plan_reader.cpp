#include "desktop/requests/merge_plan_reader.h"

#include <optional>

#include "common/json/record.h"

namespace tavelu::desktop {

namespace {

// Built values keep small integers signed; parsed ones are unsigned.
std::optional<std::uint64_t> as_unsigned(const json::Value& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

// The reader's wording for a number that is negative, a fraction or not a
// number at all.
std::string not_u64(const json::Value& value) {
  if (value.is_number_integer()) return json::invalid_value_fault(json::found_negative(value.get<std::int64_t>()), "u64");
  return json::invalid_type_fault(json::found_name(value), "u64");
}

struct Reader {
  const json::Value& object;
  std::string fault;

  const json::Value* member(const char* key) {
    if (!fault.empty()) return nullptr;
    const auto found = object.find(key);
    if (found == object.end()) {
      fault = json::missing_field_fault(key);
      return nullptr;
    }
    return &*found;
  }
  void unsigned_field(const char* key, std::uint64_t& out) {
    const json::Value* value = member(key);
    if (value == nullptr) return;
    const auto number = as_unsigned(*value);
    if (!number) {
      fault = not_u64(*value);
      return;
    }
    out = *number;
  }
  void ids_field(const char* key, std::vector<std::uint64_t>& out) {
    const json::Value* value = member(key);
    if (value == nullptr) return;
    if (!value->is_array()) {
      fault = json::invalid_type_fault(json::found_name(*value), "a sequence");
      return;
    }
    for (const json::Value& id : *value) {
      const auto number = as_unsigned(id);
      if (!number) {
        fault = not_u64(id);
        return;
      }
      out.push_back(*number);
    }
  }
};

}  // namespace

Result<MergePlan, std::string> read_merge_plan(const json::Value& value) {
  if (!value.is_object()) return fail(json::invalid_type_fault(json::found_name(value), "struct MergePlan"));
  Reader reader{value, {}};
  MergePlan plan;
  reader.ids_field("layer_ids", plan.layer_ids);
  reader.ids_field("interleaved_unselected_ids", plan.interleaved_unselected_ids);
  reader.ids_field("consumed_hidden_ids", plan.consumed_hidden_ids);
  reader.unsigned_field("common_parent_id", plan.common_parent_id);
  reader.unsigned_field("parent_index", plan.parent_index);
  reader.unsigned_field("output_buffer_bytes", plan.output_buffer_bytes);
  if (const json::Value* policy = reader.member("backdrop_policy")) {
    if (policy->is_string())
      plan.backdrop_policy = policy->get<std::string>();
    else
      reader.fault = json::invalid_type_fault(json::found_name(*policy), "a string");
  }
  if (const json::Value* stacking = reader.member("changes_stacking")) {
    if (stacking->is_boolean())
      plan.changes_stacking = stacking->get<bool>();
    else
      reader.fault = json::invalid_type_fault(json::found_name(*stacking), "a boolean");
  }
  reader.unsigned_field("layer_id", plan.layer_id);
  if (!reader.fault.empty()) return fail(std::move(reader.fault));
  return plan;
}

}  // namespace tavelu::desktop
