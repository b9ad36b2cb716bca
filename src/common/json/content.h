#pragma once
// A JSON value buffered as it stood in the text, for records that must look
// at a whole object before they know how to read it (a variant tagged by one
// of its keys). Unlike a value tree it keeps object members in text order,
// repeated keys included, so a record read from it meets its faults in text
// order and refuses a repeated key.
//
// The readers in `content` follow the record rules and fault texts of the
// tree readers. Their faults carry no position; the text reader that
// buffered the value positions them when the enclosing record closes.

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json {

struct Content {
  enum class Kind : uint8_t { null, boolean, unsigned_integer, negative_integer, floating, string, array, object };

  Kind kind = Kind::null;
  bool boolean = false;
  uint64_t unsigned_value = 0;
  int64_t negative_value = 0;
  double float_value = 0.0;
  std::string text;
  // An array's elements, or an object's values with their keys alongside.
  std::vector<Content> elements;
  std::vector<std::string> keys;

  bool is_number() const {
    return kind == Kind::unsigned_integer || kind == Kind::negative_integer || kind == Kind::floating;
  }
  // Any number as a 64-bit float.
  double number() const;
};

// A copy of a value tree; object members come in the tree's sorted order.
Content content_of(const Value& value);
// The value tree of buffered content; of a repeated key the last value
// stays, as when the text is parsed into a tree.
Value value_of(const Content& content);

// What was found, as the shape faults name it.
std::string found_name(const Content& value);

namespace content {

bool fail(Error& error, std::string description);

bool read_bool(const Content& value, bool& out, Error& error);
bool read_string(const Content& value, std::string& out, Error& error);
bool read_unsigned(const Content& value, uint64_t& out, const UnsignedWidth& width, Error& error);
bool read_f64(const Content& value, double& out, Error& error);
bool read_f32(const Content& value, float& out, Error& error);
// "name" or {"name":null}; a repeated key makes the object hold two entries.
bool read_variant(const Content& value, size_t& index, std::span<const std::string_view> names, Error& error);

// A list: read_element(const Content& element) -> bool for each element.
template <typename ReadElement>
bool read_list(const Content& value, Error& error, ReadElement&& read_element,
               std::string_view expected = expect_sequence) {
  if (value.kind != Content::Kind::array) return fail(error, invalid_type_fault(found_name(value), expected));
  for (const Content& element : value.elements)
    if (!read_element(element)) return false;
  return true;
}

// A record as an object, by keys in their order (a repeated key is refused),
// or as an array, by position. read_field(index, const Content& field_value) -> bool.
template <typename ReadField>
bool read_record(const Content& value, const RecordShape& shape, Error& error, ReadField&& read_field) {
  if (value.kind == Content::Kind::object) {
    std::bitset<64> seen;
    for (size_t m = 0; m < value.elements.size(); ++m) {
      const std::string& key = value.keys[m];
      size_t index = shape.fields.size();
      for (size_t i = 0; i < shape.fields.size(); ++i)
        if (shape.fields[i] == key) index = i;
      if (index == shape.fields.size()) {
        if (shape.unknown == UnknownKeys::refuse) return fail(error, unknown_field_fault(key, shape.fields));
        continue;
      }
      if (seen[index]) return fail(error, duplicate_field_fault(shape.fields[index]));
      seen[index] = true;
      if (!read_field(index, value.elements[m])) return false;
    }
    for (size_t i = 0; i < shape.fields.size(); ++i)
      if (!seen[i] && shape.rules[i] == FieldRule::required) return fail(error, missing_field_fault(shape.fields[i]));
    return true;
  }
  if (value.kind == Content::Kind::array) {
    const auto& elements = value.elements;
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

}  // namespace content
}  // namespace tavelu::json
