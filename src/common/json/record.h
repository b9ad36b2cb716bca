#pragma once
// Shape faults of typed records read from JSON, and how they name what was
// found. One wording for every record reader, text or value tree.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::json {

// What was found, as the shape faults name it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence", "map".
std::string found_null();
std::string found_bool(bool value);
std::string found_unsigned(uint64_t value);
std::string found_negative(int64_t value);
// Plain positional digits, never an exponent: 1e-7 is "0.0000001", 1.0 is "1".
std::string found_float(double value);
// The text quoted and escaped as in the debug form.
std::string found_string(std::string_view text);
std::string found_sequence();
std::string found_map();
std::string found_name(const Value& value);

// Fault descriptions.
std::string invalid_type_fault(std::string_view found, std::string_view expected);
std::string invalid_value_fault(std::string_view found, std::string_view expected);
std::string invalid_length_fault(uint64_t length, std::string_view expected);
std::string missing_field_fault(std::string_view field);
// "unknown field `K`, expected `a` or `b`" / "expected one of `a`, `b`, `c`".
std::string unknown_field_fault(std::string_view field, std::span<const std::string_view> fields);
std::string duplicate_field_fault(std::string_view field);
std::string unknown_variant_fault(std::string_view variant, std::span<const std::string_view> variants);
// An array form longer than its record of K fields, refused once the fields
// are read: "invalid length N, expected K elements in sequence".
std::string too_many_elements_fault(uint64_t length, size_t field_count);

// "struct Name", and the positional form's "struct Name with K elements".
std::string record_expectation(std::string_view record_name);
std::string positional_expectation(std::string_view record_name, size_t field_count);

// Expectation texts of plain kinds.
inline constexpr std::string_view expect_string = "a string";
inline constexpr std::string_view expect_boolean = "a boolean";
inline constexpr std::string_view expect_sequence = "a sequence";
inline constexpr std::string_view expect_unit = "unit";
inline constexpr std::string_view expect_f32 = "f32";
inline constexpr std::string_view expect_f64 = "f64";

// Unsigned widths with the name that faults use for them.
struct UnsignedWidth {
  uint64_t max;
  std::string_view name;
};
inline constexpr UnsignedWidth kU8{0xFF, "u8"};
inline constexpr UnsignedWidth kU16{0xFFFF, "u16"};
inline constexpr UnsignedWidth kU32{0xFFFFFFFF, "u32"};
inline constexpr UnsignedWidth kU64{UINT64_MAX, "u64"};
inline constexpr UnsignedWidth kUsize{UINT64_MAX, "usize"};

// How a record treats an absent field.
enum class FieldRule : uint8_t {
  required,   // keyed: "missing field"; positional: "invalid length"
  defaulted,  // takes its default in both forms
  optional,   // keyed: absent; positional: must be given (null for absent)
};

enum class UnknownKeys : uint8_t { refuse, skip };

// The declaration of a record for the readers: its name (for expectations),
// its fields in declaration order with their rules, and what unknown keys do.
// At most 64 fields.
struct RecordShape {
  std::string_view name;
  std::span<const std::string_view> fields;
  std::span<const FieldRule> rules;
  UnknownKeys unknown = UnknownKeys::refuse;
};

// The debug text of a string: quoted, with \" \\ \t \n \r \0 and \u{hex} for
// every other character that does not print (controls, format characters,
// unassigned code points, combining marks).
void append_debug_string(std::string& out, std::string_view text);

}  // namespace tavelu::json
