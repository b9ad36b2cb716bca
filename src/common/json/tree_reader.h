#pragma once
// Readers of typed records from values already parsed: a value tree (object
// keys in sorted order) or buffered content (members in text order, repeats
// kept). The same fields, rules and fault texts as the text reader, without
// positions.
//
// Each function returns false and sets `error` (no position) on failure.

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json::tree {

bool fail(Error& error, std::string description);

bool is_null(const Value& value);
bool is_null(const Content& value);
bool read_bool(const Value& value, bool& out, Error& error);
bool read_bool(const Content& value, bool& out, Error& error);
bool read_string(const Value& value, std::string& out, Error& error, std::string_view expected = expect_string);
bool read_string(const Content& value, std::string& out, Error& error, std::string_view expected = expect_string);
bool read_unsigned(const Value& value, uint64_t& out, const UnsignedWidth& width, Error& error);
bool read_unsigned(const Content& value, uint64_t& out, const UnsignedWidth& width, Error& error);
bool read_f64(const Value& value, double& out, Error& error);
bool read_f64(const Content& value, double& out, Error& error);
// The nearest 32-bit float; a number beyond the 32-bit range is refused.
bool read_f32(const Value& value, float& out, Error& error);
bool read_f32(const Content& value, float& out, Error& error);
// "name" or {"name":null}; index into names.
bool read_variant(const Value& value, size_t& index, std::span<const std::string_view> names, Error& error);
bool read_variant(const Content& value, size_t& index, std::span<const std::string_view> names, Error& error);

// The elements of an array (empty for anything else).
inline std::span<const Value> elements(const Value& value) {
  if (!value.is_array()) return {};
  return *value.get_ptr<const Value::array_t*>();
}
inline std::span<const Content> elements(const Content& value) { return value.elements; }
inline bool is_array(const Value& value) { return value.is_array(); }
inline bool is_array(const Content& value) { return value.kind == Content::Kind::array; }
inline bool is_object(const Value& value) { return value.is_object(); }
inline bool is_object(const Content& value) { return value.kind == Content::Kind::object; }
// visit(key, member) -> bool for each member of an object, in its order.
template <typename Visit>
bool for_each_member(const Value& value, Visit&& visit) {
  for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>())
    if (!visit(std::string_view(key), member)) return false;
  return true;
}
template <typename Visit>
bool for_each_member(const Content& value, Visit&& visit) {
  for (size_t m = 0; m < value.elements.size(); ++m)
    if (!visit(std::string_view(value.keys[m]), value.elements[m])) return false;
  return true;
}

// A list: read_element(const Node& element) -> bool for each element.
template <typename Node, typename ReadElement>
bool read_list(const Node& value, Error& error, ReadElement&& read_element,
               std::string_view expected = expect_sequence) {
  if (!is_array(value)) return fail(error, invalid_type_fault(found_name(value), expected));
  for (const Node& element : elements(value))
    if (!read_element(element)) return false;
  return true;
}

// A record as an object, by keys in their order (a repeated key is refused),
// or as an array, by position. read_field(index, const Node& field_value) -> bool.
template <typename Node, typename ReadField>
bool read_record(const Node& value, const RecordShape& shape, Error& error, ReadField&& read_field) {
  if (is_object(value)) {
    std::bitset<64> seen;
    const bool ok = for_each_member(value, [&](std::string_view key, const Node& member) {
      size_t index = shape.fields.size();
      for (size_t i = 0; i < shape.fields.size(); ++i)
        if (shape.fields[i] == key) index = i;
      if (index == shape.fields.size())
        return shape.unknown == UnknownKeys::skip || fail(error, unknown_field_fault(key, shape.fields));
      if (seen[index]) return fail(error, duplicate_field_fault(shape.fields[index]));
      seen[index] = true;
      return read_field(index, member);
    });
    if (!ok) return false;
    for (size_t i = 0; i < shape.fields.size(); ++i)
      if (!seen[i] && shape.rules[i] == FieldRule::required) return fail(error, missing_field_fault(shape.fields[i]));
    return true;
  }
  if (is_array(value)) {
    const auto given = elements(value);
    for (size_t i = 0; i < shape.fields.size(); ++i) {
      if (i >= given.size()) {
        if (shape.rules[i] == FieldRule::defaulted) continue;
        return fail(error, invalid_length_fault(i, positional_expectation(shape.name, shape.fields.size())));
      }
      if (!read_field(i, given[i])) return false;
    }
    if (given.size() > shape.fields.size())
      return fail(error, invalid_length_fault(given.size(), "fewer elements in array"));
    return true;
  }
  return fail(error, invalid_type_fault(found_name(value), record_expectation(shape.name)));
}

}  // namespace tavelu::json::tree
