#pragma once
// A JSON value buffered as it stood in the text, for records that must look
// at a whole object before they know how to read it (a variant tagged by one
// of its keys). Unlike a value tree it keeps object members in text order,
// repeated keys included, so a record read from it meets its faults in text
// order and refuses a repeated key.
//
// The readers of tree_reader.h read it as they read a value tree. Their
// faults carry no position; the text reader that buffered the value
// positions them when the enclosing record closes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"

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

}  // namespace tavelu::json
