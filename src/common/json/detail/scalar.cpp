/*
 * Reads booleans, strings, numbers and variant names from a Scalar, a small view that the two
 * scalar_of functions fill from a tree node or from buffered content. Each reader checks the kind
 * first, then copies the matching field out or passes a fault text to fail, which stores it and
 * returns false. On failure the output argument keeps its former value. The text of a Scalar
 * points into its source, so the source must outlive it.
 */
#include "common/json/detail/scalar.h"

#include <charconv>
#include <cmath>

#include "common/json/detail/scanner.h"

namespace tavelu::json::detail {

Scalar scalar_of(const Value& value) {
  Scalar scalar;
  switch (value.type()) {
    case Value::value_t::boolean:
      scalar.kind = Content::Kind::boolean;
      scalar.boolean = value.get<bool>();
      break;
    case Value::value_t::number_unsigned:
      scalar.kind = Content::Kind::unsigned_integer;
      scalar.unsigned_value = value.get<uint64_t>();
      break;
    case Value::value_t::number_integer: {
      const int64_t v = value.get<int64_t>();
      // Sorting by sign here leaves negative_integer for values below zero, which lets
      // read_unsigned refuse that kind without looking at the value.
      if (v < 0) {
        scalar.kind = Content::Kind::negative_integer;
        scalar.negative_value = v;
      } else {
        scalar.kind = Content::Kind::unsigned_integer;
        scalar.unsigned_value = static_cast<uint64_t>(v);
      }
      break;
    }
    case Value::value_t::number_float:
      scalar.kind = Content::Kind::floating;
      scalar.float_value = value.get<double>();
      break;
    case Value::value_t::string:
      scalar.kind = Content::Kind::string;
      scalar.text = *value.get_ptr<const Value::string_t*>();
      break;
    // Of a container the view holds the kind alone, enough to name it in a fault; content_of walks
    // the members itself.
    case Value::value_t::array: scalar.kind = Content::Kind::array; break;
    case Value::value_t::object: scalar.kind = Content::Kind::object; break;
    // Null and any type not listed above keep the default kind, null.
    default: break;
  }
  return scalar;
}

Scalar scalar_of(const Content& value) {
  Scalar scalar;
  scalar.kind = value.kind;
  scalar.boolean = value.boolean;
  scalar.unsigned_value = value.unsigned_value;
  scalar.negative_value = value.negative_value;
  scalar.float_value = value.float_value;
  // For a float this passes on its source digits, if the content has them. A Scalar made from a
  // tree node leaves text empty for a float, so read_f32 then works from the 64-bit value.
  scalar.text = value.text;
  return scalar;
}

std::string found_name(const Scalar& value) {
  switch (value.kind) {
    case Content::Kind::boolean: return found_bool(value.boolean);
    case Content::Kind::unsigned_integer: return found_unsigned(value.unsigned_value);
    case Content::Kind::negative_integer: return found_negative(value.negative_value);
    case Content::Kind::floating: return found_float(value.float_value);
    case Content::Kind::string: return found_string(value.text);
    case Content::Kind::array: return found_sequence();
    case Content::Kind::object: return found_map();
    case Content::Kind::null: break;
  }
  return found_null();
}

bool fail(Error& error, std::string description) {
  error = Error{std::move(description), 0, 0};
  return false;
}

bool read_bool(const Scalar& value, bool& out, Error& error) {
  if (value.kind != Content::Kind::boolean) return fail(error, invalid_type_fault(found_name(value), expect_boolean));
  out = value.boolean;
  return true;
}

bool read_string(const Scalar& value, std::string& out, Error& error, std::string_view expected) {
  if (value.kind != Content::Kind::string) return fail(error, invalid_type_fault(found_name(value), expected));
  out = value.text;
  return true;
}

bool read_unsigned(const Scalar& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  switch (value.kind) {
    case Content::Kind::unsigned_integer:
      // An integer outside the width is a fault of value, other kinds are a fault of type: with a
      // max of 255, both 300 and -1 are invalid values, while 1.0 is an invalid type.
      if (value.unsigned_value > width.max)
        return fail(error, invalid_value_fault(found_unsigned(value.unsigned_value), width.name));
      out = value.unsigned_value;
      return true;
    case Content::Kind::negative_integer:
      return fail(error, invalid_value_fault(found_negative(value.negative_value), width.name));
    default: return fail(error, invalid_type_fault(found_name(value), width.name));
  }
}

bool read_f64(const Scalar& value, double& out, Error& error) {
  switch (value.kind) {
    // Integers are accepted as floats; beyond 2^53 they may round to a neighbouring double.
    case Content::Kind::unsigned_integer: out = static_cast<double>(value.unsigned_value); return true;
    case Content::Kind::negative_integer: out = static_cast<double>(value.negative_value); return true;
    case Content::Kind::floating: out = value.float_value; return true;
    default: return fail(error, invalid_type_fault(found_name(value), expect_f64));
  }
}

bool nearest_f32(std::string_view digits, double value, float& out) {
  if (!digits.empty()) {
    float nearest = 0.0f;
    // 1.00000017881393432617187499 lies just below the midpoint of two floats. Read as a double it
    // lands on the midpoint and would then round up, whereas its digits round down as they should.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), nearest);
    if (result.ec == std::errc{}) {
      out = nearest;
      return true;
    }
    // Out of range either way: the 64-bit value tells which.
    if (std::fabs(value) >= 1.0) return false;
    // Overflow starts near 1e38 and underflow near 1e-45, so 1.0 separates them with ease: 1e39 is
    // refused, -1e-60 becomes -0.0.
    out = std::signbit(value) ? -0.0f : 0.0f;
    return true;
  }
  // Half a unit above the largest float rounds to infinity.
  if (std::fabs(value) >= 0x1.ffffffp127) return false;
  out = static_cast<float>(value);
  return true;
}

bool read_f32(const Scalar& value, float& out, Error& error) {
  // Integers go to the nearest 32-bit float directly, not through a double.
  switch (value.kind) {
    case Content::Kind::unsigned_integer: out = static_cast<float>(value.unsigned_value); return true;
    case Content::Kind::negative_integer: out = static_cast<float>(value.negative_value); return true;
    case Content::Kind::floating:
      if (!nearest_f32(value.text, value.float_value, out)) return fail(error, std::string(fault::number_out_of_range));
      return true;
    default: return fail(error, invalid_type_fault(found_name(value), expect_f32));
  }
}

bool match_variant(std::string_view name, const Scalar* payload, size_t& index,
                   std::span<const std::string_view> names, Error& error) {
  // The name is settled before the payload, so an unknown name is reported even when its payload
  // is wrong as well. An explicit null payload counts like a bare string.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      if (payload != nullptr && payload->kind != Content::Kind::null)
        return fail(error, invalid_type_fault(found_name(*payload), expect_unit));
      index = i;
      return true;
    }
  }
  return fail(error, unknown_variant_fault(name, names));
}

}  // namespace tavelu::json::detail
