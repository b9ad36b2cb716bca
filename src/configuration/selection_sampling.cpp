/*
 * Converts the selection section between JSON and SelectionSampling, with the range of tolerance
 * checked during the read itself.
 */
#include "configuration/selection_sampling.h"

#include "common/json/tree_reader.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

// The order matters: the reader's callback gets a field's index in this list and switches on it,
// and kRules runs parallel to it.
constexpr std::string_view kFields[] = {"tolerance", "contiguous", "sample_merged"};
constexpr json::FieldRule kRules[] = {json::FieldRule::defaulted, json::FieldRule::defaulted,
                                      json::FieldRule::defaulted};
constexpr json::RecordShape kShape{"SelectionSampling", kFields, kRules};

}  // namespace

Result<SelectionSampling, std::string> selection_sampling_from_value(const json::Value& value) {
  // Starts from the member initialisers, so {"tolerance": 10} gives 10, true and false.
  SelectionSampling sampling;
  json::Error error;
  const bool ok = json::tree::read_record(value, kShape, error, [&](std::size_t field, const json::Value& member) {
    switch (field) {
      case 0: {
        std::uint64_t tolerance = 0;
        // The read is bounded by json::kU8 before the cast, so narrowing to eight bits keeps the
        // value.
        if (!json::tree::read_unsigned(member, tolerance, json::kU8, error)) return false;
        sampling.tolerance = static_cast<std::uint8_t>(tolerance);
        return true;
      }
      case 1: return json::tree::read_bool(member, sampling.contiguous, error);
      default: return json::tree::read_bool(member, sampling.sample_merged, error);
    }
  });
  if (!ok) return read_failure(error);
  return sampling;
}

json::Value selection_sampling_to_json(const SelectionSampling& sampling) {
  json::Value value = json::Value::object();
  value["tolerance"] = sampling.tolerance;
  value["contiguous"] = sampling.contiguous;
  value["sample_merged"] = sampling.sample_merged;
  return value;
}

}  // namespace tavelu::configuration
