#pragma once
// References from a pipeline step's arguments to the responses of earlier
// steps: {"$ref": "step-id#/json/pointer"}. Checked against the ids known
// before the pipeline runs, resolved just before each step runs. Inputs are
// never changed; resolution builds a new value.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

// Deepest level of an argument value below the arguments themselves.
inline constexpr std::uint64_t max_reference_depth = 64;
inline constexpr std::size_t max_step_id_bytes = 96;

// Views into the "$ref" string of the value it was parsed from.
struct StepReference {
  std::string_view step;
  std::string_view pointer;
};

using KnownSteps = std::set<std::string, std::less<>>;

// 1 to 96 bytes of a-z, 0-9, ".", "_", "-": the ids of steps, and what a
// reference may name.
bool is_valid_step_id(std::string_view id);

// Not a reference (nothing), a reference, or "invalid_reference".
Result<std::optional<StepReference>> parse_step_reference(const json::Value& value);

// Whether the value holds a reference, every one naming a known step; fails
// on a malformed or unknown reference and below `max_reference_depth`.
Result<bool> check_reference_arguments(const json::Value& value, const KnownSteps& known, std::uint64_t depth);

// A copy with every reference replaced by a copy of what its pointer selects
// in `results` (step id to the step's whole response). Values copied in are
// not resolved again. Expects arguments that passed the check.
Result<json::Value> resolve_step_references(const json::Value& value, const json::Value& results);

// What an RFC 6901 pointer ("" or "/a/0/~1b") selects in `root`; nothing when
// the walk finds no member, index or container.
const json::Value* evaluate_json_pointer(const json::Value& root, std::string_view pointer);

}  // namespace tavelu::application
