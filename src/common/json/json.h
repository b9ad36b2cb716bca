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

// As parse, but an object that repeats a key fails with "duplicate field
// `k`", positioned past the repeated key and its white space, as a record
// reader refuses it. For action arguments, whose readers refuse repeats that a tree would
// silently drop.
Result<Value, Error> parse_unique_keys(std::string_view text);

// Compact text of a value tree: no whitespace, keys in the tree's sorted
// order, strings with the system's escapes (quote, backslash, \b \t \n \f \r,
// other control characters as \u00xx; everything else as its own bytes),
// floats in shortest round-trip digits ("1.0", "1e+16", "1e-6"), not finite as
// null. A string that is not UTF-8 is refused ("string contains invalid UTF-8
// characters"); `out` then keeps what came before it, for the caller to drop.
// Other writers go through the emitters of emitter.h.
Result<void, Error> write(const Value& value, std::string& out);
Result<std::string, Error> to_text(const Value& value);

// Frees the tree under `value`, leaving null. The value's own destructor
// would first move every member of each container onto a heap stack of its
// own; this empties the containers deepest first instead (past 64 levels the
// rest goes the destructor's way), so a tree that many calls drop costs a
// walk and its frees.
void release(Value& value);

}  // namespace tavelu::json
