/*
 * Builds schema values in layers: typed lays down "type" and the keywords that are set, closed
 * lays down an object that admits no unlisted property, and the public builders add their own
 * members on top. Schemas come in by value and are moved into the result. The identity and
 * revision helpers at the end are integer schemas with fixed bounds.
 */
#include "common/json_schema.h"

#include <string>
#include <utility>

namespace tavelu::schema {

namespace {

// An unset keyword leaves no member at all, not a null. Lengths and counts are tested for
// presence, so min_length = 0 still writes "minLength": 0; title and description have no unset
// state, so an empty one is left out.
Value typed(std::string_view type, Keywords keywords) {
  Value schema = Value::object();
  schema["type"] = std::string(type);
  if (keywords.minimum) schema["minimum"] = std::move(keywords.minimum->value);
  if (keywords.maximum) schema["maximum"] = std::move(keywords.maximum->value);
  if (keywords.min_length) schema["minLength"] = *keywords.min_length;
  if (keywords.max_length) schema["maxLength"] = *keywords.max_length;
  if (keywords.min_items) schema["minItems"] = *keywords.min_items;
  if (keywords.max_items) schema["maxItems"] = *keywords.max_items;
  if (keywords.default_value) schema["default"] = std::move(*keywords.default_value);
  if (!keywords.title.empty()) schema["title"] = std::string(keywords.title);
  if (!keywords.description.empty()) schema["description"] = std::string(keywords.description);
  return schema;
}

// Copies each name, so the views need not outlive the call. Order and duplicates are kept.
Value names_array(auto&& names) {
  Value array = Value::array();
  for (std::string_view name : names) array.push_back(std::string(name));
  return array;
}

Value closed(Value properties) {
  Value schema = Value::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  schema["additionalProperties"] = false;
  return schema;
}

}  // namespace

Value boolean(Keywords keywords) { return typed("boolean", std::move(keywords)); }
Value string(Keywords keywords) { return typed("string", std::move(keywords)); }
Value number(Keywords keywords) { return typed("number", std::move(keywords)); }
Value integer(Keywords keywords) { return typed("integer", std::move(keywords)); }

Value any_object() { return typed("object", {}); }

Value any_value() { return Value::object(); }

Value array(Value items, Keywords keywords) {
  Value schema = typed("array", std::move(keywords));
  schema["items"] = std::move(items);
  return schema;
}

Value string_enum(std::initializer_list<std::string_view> names, Keywords keywords) {
  // The span points into the list's own backing array, which lives until this call ends; the names
  // have been copied into the schema by then.
  return string_enum_from(std::span<const std::string_view>(names.begin(), names.size()), std::move(keywords));
}

Value string_enum_from(std::span<const std::string_view> names, Keywords keywords) {
  Value schema = typed("string", std::move(keywords));
  schema["enum"] = names_array(names);
  return schema;
}

Value string_array(std::span<const std::string_view> names) { return names_array(names); }

Value properties(std::initializer_list<Property> entries) {
  Value map = Value::object();
  // The schema is copied because elements of an initializer_list are const and cannot be moved
  // from.
  for (const Property& entry : entries) map[std::string(entry.name)] = entry.schema;
  return map;
}

Value object(Value properties, std::initializer_list<std::string_view> required) {
  Value schema = closed(std::move(properties));
  schema["required"] = names_array(required);
  return schema;
}

Value object_without_required(Value properties) { return closed(std::move(properties)); }

Value empty_object() { return object(Value::object(), {}); }

Value described(Value schema, std::string_view description) {
  schema["description"] = std::string(description);
  return schema;
}

Value identity() { return integer({.minimum = 1, .maximum = max_u32}); }
Value parent_identity() { return integer({.minimum = 0, .maximum = max_u32}); }
// Unlike identity(), this sets no maximum, so numbers above 4294967295 fit the schema.
Value document_identity() { return integer({.minimum = 1}); }
Value document_revision() { return integer({.minimum = 0}); }

}  // namespace tavelu::schema
