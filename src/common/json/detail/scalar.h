#pragma once
// One reading of the scalar rules for both carriers: a value tree node and a
// buffered content value are looked at through the same small view, so the
// readers and the names of what was found exist once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json::detail {

struct Scalar {
  Content::Kind kind = Content::Kind::null;
  bool boolean = false;
  uint64_t unsigned_value = 0;
  int64_t negative_value = 0;
  double float_value = 0.0;
  // A string's text; a float's digits as they stood in the text, when known.
  std::string_view text;
};

// The 32-bit float nearest to a number: to its decimal digits when they are
// known (one rounding), else to its 64-bit value. False when it lies beyond
// the 32-bit range; a magnitude too small for it gives a signed zero.
bool nearest_f32(std::string_view digits, double value, float& out);

// A non-negative signed integer of a tree counts as unsigned, as the reader
// would have produced it.
Scalar scalar_of(const Value& value);
Scalar scalar_of(const Content& value);

std::string found_name(const Scalar& value);

bool fail(Error& error, std::string description);
bool read_bool(const Scalar& value, bool& out, Error& error);
bool read_string(const Scalar& value, std::string& out, Error& error, std::string_view expected);
bool read_unsigned(const Scalar& value, uint64_t& out, const UnsignedWidth& width, Error& error);
bool read_f64(const Scalar& value, double& out, Error& error);
bool read_f32(const Scalar& value, float& out, Error& error);
// The variant named `name`; `payload` is the value of a {"name": ...} object, or null for a bare string.
bool match_variant(std::string_view name, const Scalar* payload, size_t& index,
                   std::span<const std::string_view> names, Error& error);

}  // namespace tavelu::json::detail
