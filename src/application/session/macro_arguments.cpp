/*
 * Rebuilds a value tree recursively with its placeholders filled in; the first missing argument
 * ends the whole walk with its error.
 */
#include "application/session/macro_arguments.h"

#include <string>

namespace tavelu::application {

namespace {

// The size test leaves {"$arg": "r", "x": 1} an ordinary object. The result points into `value`
// and must not outlive it.
const json::Value* placeholder_name(const json::Value& value) {
  if (!value.is_object() || value.size() != 1) return nullptr;
  const auto member = value.find("$arg");
  return member != value.end() && member->is_string() ? &*member : nullptr;
}

}  // namespace

Result<json::Value> substitute_macro_arguments(const json::Value& value, const json::Value& call_arguments) {
  if (const json::Value* name = placeholder_name(value)) {
    const auto& text = name->get_ref<const std::string&>();
    if (call_arguments.is_object()) {
      const auto found = call_arguments.find(text);
      // With arguments {"r": 5}, {"radius": {"$arg": "r"}} becomes {"radius": 5}. The argument is
      // not walked in turn, so a placeholder inside it stays as it is.
      if (found != call_arguments.end()) return *found;
    }
    return fail(invalid_arguments_error("Macro action is missing argument " + text));
  }
  if (value.is_object()) {
    json::Value out = json::Value::object();
    for (const auto& [key, member] : value.items()) {
      auto substituted = substitute_macro_arguments(member, call_arguments);
      if (!substituted.ok()) return substituted;
      out[key] = std::move(substituted).value();
    }
    return out;
  }
  if (value.is_array()) {
    json::Value out = json::Value::array();
    for (const json::Value& element : value) {
      auto substituted = substitute_macro_arguments(element, call_arguments);
      if (!substituted.ok()) return substituted;
      out.push_back(std::move(substituted).value());
    }
    return out;
  }
  return value;
}

}  // namespace tavelu::application
