#pragma once
// Readers of typed records from a value tree: the same fields, rules and fault
// texts as the text reader, without positions. Object keys come in the tree's
// sorted order, so the first fault can differ from the text reader's.
//
// Each function returns false and sets `error` (no position) on failure.

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json::tree {

bool fail(Error& error, std::string description);

bool read_bool(const Value& value, bool& out, Error& error);
bool read_string(const Value& value, std::string& out, Error& error);
bool read_unsigned(const Value& value, uint64_t& out, const UnsignedWidth& width, Error& error);
bool read_f64(const Value& value, double& out, Error& error);
bool read_f32(const Value& value, float& out, Error& error);
// "name" or {"name":null}; index into names.
bool read_variant(const Value& value, size_t& index, std::span<const std::string_view> names, Error& error);

// A list: read_element(const Value& element) -> bool for each element.
template <typename ReadElement>
bool read_list(const Value& value, Error& error, ReadElement&& read_element,
               std::string_view expected = expect_sequence) {
  if (!value.is_array()) return fail(error, invalid_type_fault(found_name(value), expected));
  for (const Value& element : *value.get_ptr<const Value::array_t*>())
    if (!read_element(element)) return false;
  return true;
}

// A record as an object (by keys, in sorted order) or an array (by position).
// read_field(index, const Value& field_value) -> bool.
template <typename ReadField>
bool read_record(const Value& value, const RecordShape& shape, Error& error, ReadField&& read_field) {
  if (value.is_object()) {
    std::bitset<64> seen;
    for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
      size_t index = shape.fields.size();
      for (size_t i = 0; i < shape.fields.size(); ++i)
        if (shape.fields[i] == key) index = i;
      if (index == shape.fields.size()) {
        if (shape.unknown == UnknownKeys::refuse) return fail(error, unknown_field_fault(key, shape.fields));
        continue;
      }
      seen[index] = true;
      if (!read_field(index, member)) return false;
    }
    for (size_t i = 0; i < shape.fields.size(); ++i)
      if (!seen[i] && shape.rules[i] == FieldRule::required)
        return fail(error, missing_field_fault(shape.fields[i]));
    return true;
  }
  if (value.is_array()) {
    const auto& elements = *value.get_ptr<const Value::array_t*>();
    for (size_t i = 0; i < shape.fields.size(); ++i) {
      if (i >= elements.size()) {
        if (shape.rules[i] == FieldRule::defaulted) continue;
        return fail(error, invalid_length_fault(i, positional_expectation(shape.name, shape.fields.size())));
      }
      if (!read_field(i, elements[i])) return false;
    }
    if (elements.size() > shape.fields.size())
      return fail(error, invalid_length_fault(elements.size(), "fewer elements in array"));
    return true;
  }
  return fail(error, invalid_type_fault(found_name(value), record_expectation(shape.name)));
}

}  // namespace tavelu::json::tree
