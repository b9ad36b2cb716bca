/*
 * Checks that a JSON schema uses just the keywords and value forms accepted here. It walks the
 * members of a schema object, calls itself for nested schemas, and returns the first refusal it
 * meets. Keywords are judged one by one, so relations between them, such as minimum against
 * maximum, are not examined.
 */
#include "plugins/definitions/schema_subset.h"

#include <cmath>
#include <string_view>

namespace tavelu::plugins {

namespace {

using json::Value;
using Outcome = Result<void, std::string>;

Outcome refuse(std::string message) { return fail(std::move(message)); }

// A single name is needed; a list of types such as ["string", "null"] is refused.
bool is_type_name(const Value& value) {
  if (!value.is_string()) return false;
  const std::string& name = value.get_ref<const std::string&>();
  for (std::string_view allowed : {"object", "array", "string", "number", "integer", "boolean"})
    if (name == allowed) return true;
  return false;
}

bool is_string_array(const Value& value) {
  if (!value.is_array()) return false;
  for (const Value& element : value)
    if (!element.is_string()) return false;
  return true;
}

// Written as an integer: a float, even an integral one such as 1.0, is refused.
bool is_length(const Value& value) {
  // The unsigned test comes first because a value above the signed 64-bit range would turn
  // negative in the conversion below. The second test admits non-negative values stored as signed.
  if (value.is_number_unsigned()) return true;
  return value.is_number_integer() && value.get<std::int64_t>() >= 0;
}

bool is_finite_number(const Value& value) { return value.is_number() && std::isfinite(value.get<double>()); }

}  // namespace

Result<void, std::string> validate_schema_subset(const Value& schema) {
  // This also runs for nested schemas, so a property given as true, or items given as a list of
  // schemas, is refused with the same message. An empty object passes.
  if (!schema.is_object()) return refuse("input_schema must be an object");
  for (const auto& [key, value] : schema.items()) {
    if (key == "type") {
      if (!is_type_name(value)) return refuse("Unsupported schema.type");
    } else if (key == "enum") {
      if (!value.is_array()) return refuse("schema.enum must be an array");
    } else if (key == "required") {
      if (!is_string_array(value)) return refuse("schema.required must be an array of strings");
    } else if (key == "properties") {
      if (!value.is_object()) return refuse("properties must be an object");
      // Property names are free and just their values are checked: a property called "pattern" is
      // fine, while a keyword "pattern" is refused.
      for (const auto& [name, property] : value.items()) {
        if (auto nested = validate_schema_subset(property); !nested) return nested;
      }
    } else if (key == "items") {
      if (auto nested = validate_schema_subset(value); !nested) return nested;
    } else if (key == "additionalProperties") {
      if (!value.is_boolean()) return refuse("schema.additionalProperties must be boolean");
    } else if (key == "minimum" || key == "maximum") {
      if (!is_finite_number(value)) return refuse("Schema bounds must be finite numbers");
    } else if (key == "minItems" || key == "maxItems" || key == "minLength" || key == "maxLength") {
      if (!is_length(value)) return refuse("Schema lengths must be non-negative integers");
    } else if (key != "title" && key != "description" && key != "default") {
      // Title, description and default pass with any value, as their content is not inspected.
      // Refusing unknown keywords tells the author that a constraint would not be understood,
      // where silence would hide it.
      return refuse("Unsupported schema keyword: " + key);
    }
  }
  return {};
}

}  // namespace tavelu::plugins
