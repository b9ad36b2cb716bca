// JSON in and out of the library: the input and the host's answers are read
// into value trees, replies are written from them. Lookups treat a value
// that is not an object as an object without members, and a number keeps
// its kind (unsigned, negative integer or float) as the text gave it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavelu::native_paint::detail {

using Json = nlohmann::json;

// One whole text, or the reader's message followed by " at line L column C"
// (the column counts the bytes of that line read so far).
struct Parsed {
  Json value;
  std::string error;  // empty when the text was read
};
Parsed parse_json(std::string_view text);

// Compact text, keys in byte order; invalid UTF-8 in a string becomes U+FFFD.
std::string write_json(const Json& value);

// The member `key` of an object, null for anything else or when absent.
const Json* member(const Json& value, std::string_view key);

// The value as a whole number of its kind: a JSON integer that is not
// negative, or any JSON integer. Floats are neither, whatever their value.
std::optional<std::uint64_t> non_negative_integer(const Json* value);
std::optional<std::int64_t> signed_integer(const Json* value);
// Any JSON number, widened to a double.
std::optional<double> number(const Json* value);
std::optional<bool> boolean(const Json* value);

}  // namespace tavelu::native_paint::detail
