/*
 * Finds, checks and replaces the references in a step's arguments. The check walks the arguments
 * with a depth limit against the known step ids; the resolver later walks the same shape again and
 * builds a copy with the selected values in place. Both recognise a reference through
 * parse_step_reference, so they agree on what counts as one.
 */
#include "application/pipelines/step_references.h"

#include <utility>

namespace tavelu::application {

namespace {

constexpr std::string_view reference_key = "$ref";

ActionError invalid_reference(std::string_view message) { return new_action_error("invalid_reference", message); }

bool is_step_id_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Decimal digits only, "0" or without a leading zero.
std::optional<std::size_t> array_index(std::string_view token) {
  // "0" is accepted, while "" and "07" are not, so each element has one spelling.
  if (token.empty() || (token.size() > 1 && token[0] == '0')) return std::nullopt;
  std::size_t index = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // The bound is moved to the other side of the sum, so that index * 10 + digit is refused
    // before it could wrap round to a small, existing index.
    if (index > (SIZE_MAX - digit) / 10) return std::nullopt;
    index = index * 10 + digit;
  }
  return index;
}

// "~1" stands for "/" and then "~0" for "~", in that order.
std::string unescape_token(std::string_view token) {
  // The order matters for "~01": the first pass finds no "~1" in it, and the second turns "~0"
  // into "~", giving "~1". The reverse order would give "/". A "~" before any other character
  // stays as it is.
  std::string slashes;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size() && token[i + 1] == '1') {
      slashes.push_back('/');
      ++i;
    } else {
      slashes.push_back(token[i]);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < slashes.size(); ++i) {
    if (slashes[i] == '~' && i + 1 < slashes.size() && slashes[i + 1] == '0') {
      out.push_back('~');
      ++i;
    } else {
      out.push_back(slashes[i]);
    }
  }
  return out;
}

// Has no depth limit of its own: its recursion is bounded because the arguments went through
// check_reference_arguments first.
Result<json::Value> resolve_value(const json::Value& value, const json::Value& results) {
  auto parsed = parse_step_reference(value);
  if (!parsed.ok()) return fail(std::move(parsed).error());
  if (const std::optional<StepReference>& reference = *parsed) {
    // Results that are not an object take the same path as an unknown step and end in
    // "missing_reference".
    const auto response = results.is_object() ? results.find(reference->step) : results.end();
    const json::Value* selected =
        response != results.end() ? evaluate_json_pointer(*response, reference->pointer) : nullptr;
    if (selected == nullptr)
      return fail(make_action_error("missing_reference", "Result " + std::string(reference->step) + "#" +
                                                             std::string(reference->pointer) + " does not exist"));
    // Returned without another walk, so a "$ref" object inside a response arrives in the arguments
    // as plain data.
    return *selected;
  }
  if (value.is_array()) {
    json::Value out = json::Value::array();
    for (const json::Value& element : value) {
      auto resolved = resolve_value(element, results);
      if (!resolved.ok()) return fail(std::move(resolved).error());
      out.push_back(std::move(resolved).value());
    }
    return out;
  }
  if (value.is_object()) {
    json::Value out = json::Value::object();
    for (const auto& [key, member] : value.items()) {
      auto resolved = resolve_value(member, results);
      if (!resolved.ok()) return fail(std::move(resolved).error());
      out[key] = std::move(resolved).value();
    }
    return out;
  }
  return value;
}

}  // namespace

bool is_valid_step_id(std::string_view id) {
  if (id.empty() || id.size() > max_step_id_bytes) return false;
  for (char c : id)
    if (!is_step_id_byte(c)) return false;
  return true;
}

Result<std::optional<StepReference>> parse_step_reference(const json::Value& value) {
  if (!value.is_object()) return std::optional<StepReference>();
  const auto found = value.find(reference_key);
  if (found == value.end()) return std::optional<StepReference>();
  // A "$ref" beside other members is an error and not ordinary data, since replacing the object
  // would silently drop them.
  if (value.size() > 1) return fail(invalid_reference("$ref must be the only field in its object"));
  if (!found->is_string()) return fail(invalid_reference("Use step-id#/result/field"));
  const std::string& text = found->get_ref<const std::string&>();
  // The first "#" divides the text: "a#/b#c" gives step "a" and pointer "/b#c". The views made
  // below point into the string held by the value, not into a copy.
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) return fail(invalid_reference("Use step-id#/result/field"));
  const std::string_view whole(text);
  const std::string_view step = whole.substr(0, hash);
  const std::string_view pointer = whole.substr(hash + 1);
  // An empty pointer is accepted and selects the step's whole response.
  if (!is_valid_step_id(step) || (!pointer.empty() && pointer.front() != '/'))
    return fail(invalid_reference("Invalid step ID or JSON Pointer"));
  return std::optional<StepReference>(StepReference{step, pointer});
}

Result<bool> check_reference_arguments(const json::Value& value, const KnownSteps& known, std::uint64_t depth) {
  // Tested before the value is looked at, so a value at depth 64 passes and its children at 65
  // fail.
  if (depth > max_reference_depth)
    return fail(new_action_error("pipeline_limit", "Arguments are nested too deeply"));
  auto parsed = parse_step_reference(value);
  if (!parsed.ok()) return fail(std::move(parsed).error());
  if (const std::optional<StepReference>& reference = *parsed) {
    if (!known.contains(reference->step))
      return fail(make_action_error("invalid_reference",
                                    "Cannot reference future or missing step " + std::string(reference->step)));
    return true;
  }
  bool any = false;
  if (value.is_array() || value.is_object()) {
    for (const json::Value& child : value) {
      auto checked = check_reference_arguments(child, known, depth + 1);
      if (!checked.ok()) return fail(std::move(checked).error());
      // The child has been checked by now, so a reference found earlier doesn't keep later
      // siblings from being checked.
      any = any || *checked;
    }
  }
  return any;
}

Result<json::Value> resolve_step_references(const json::Value& value, const json::Value& results) {
  return resolve_value(value, results);
}

// Takes one token per round and steps into the member or element it names. For "/a/0" that is
// member "a", then element 0. "/" has one empty token and selects the member whose name is empty.
// The result points into the root and lives no longer than it.
const json::Value* evaluate_json_pointer(const json::Value& root, std::string_view pointer) {
  const json::Value* at = &root;
  if (pointer.empty()) return at;
  if (pointer.front() != '/') return nullptr;
  std::string_view rest = pointer.substr(1);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string token = unescape_token(rest.substr(0, slash));
    if (at->is_object()) {
      const auto member = at->find(token);
      if (member == at->end()) return nullptr;
      at = &*member;
    } else if (at->is_array()) {
      // A token that is no index, such as "-" or "", selects nothing, as does an index equal to
      // the array's size.
      const std::optional<std::size_t> index = array_index(token);
      if (!index || *index >= at->size()) return nullptr;
      at = &(*at)[*index];
    } else {
      return nullptr;
    }
    if (slash == std::string_view::npos) return at;
    rest = rest.substr(slash + 1);
  }
}

}  // namespace tavelu::application
