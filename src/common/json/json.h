#pragma once
// JSON value trees and their text: a strict UTF-8 reader whose fault texts and
// positions are part of the system's observable behaviour, and a compact writer.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace tavelu::json {

// The in-memory value. Objects keep their keys sorted byte-wise, and inserting
// a key that is present replaces the earlier value.
using Value = nlohmann::json;

// One reader fault. A fault found in text carries the line (from 1) and the
// column (bytes of that line consumed when the fault was found); a fault found
// in a value tree carries neither (line 0).
struct Error {
  std::string description;
  uint64_t line = 0;
  uint64_t column = 0;

  bool has_position() const { return line > 0; }
  // The description, followed by " at line L column C" when positioned.
  std::string message() const;

  bool operator==(const Error&) const = default;
};

// Reads one whole UTF-8 text into a value tree. Non-negative integers become
// unsigned, negative integers signed, everything else (and "-0") a 64-bit float.
// Arrays and objects may nest at most 127 deep.
Result<Value, Error> parse(std::string_view text);

// Compact text of a value tree: no whitespace, keys in the tree's sorted order.
void write(const Value& value, std::string& out);
std::string to_text(const Value& value);

// A JSON string with the system's escapes (quote, backslash, \b \t \n \f \r,
// other control characters as \u00xx; everything else as its own bytes).
void append_string(std::string& out, std::string_view text);
// Shortest round-trip digits in the system's notation ("1.0", "1e+16", "1e-6");
// not finite is written as null.
void append_f64(std::string& out, double value);
void append_f32(std::string& out, float value);
// A 32-bit float widened exactly for a value tree.
Value f32_value(float value);

}  // namespace tavelu::json
