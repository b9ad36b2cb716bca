/*
 * Turns JSON action arguments into checked native values: unsigned integers, signed offsets,
 * points and packed colours. Each reader looks up or receives a JSON value, tests type and range,
 * and returns either the converted value or a failure with a message, so callers must test the
 * outcome before using it. Narrowing casts come after the range tests. No state is kept between
 * calls.
 */
#include "detail/arguments.h"

#include <cmath>
#include <string>

#include "detail/pixel.h"

namespace tavelu::native_paint::detail {
namespace {

// Bounds in double for both coordinates of a point, inclusive at either end. The range reaches
// outside the positive side, so a point may lie left of or above the origin.
constexpr double kPointMinimum = -4096.0;
constexpr double kPointMaximum = 8192.0;
constexpr std::int64_t kOffsetLimit = 4096;

Failure invalid(std::string_view prefix, std::string_view key) {
  std::string text(prefix);
  text += key;
  return failure(std::move(text));
}

// Returns -1 for anything that is not a hex digit, so callers must test the sign before shifting
// the value into a number.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Outcome<std::uint32_t> read_u32_argument(const Json& input, std::string_view key) {
  const Json* value = member(input, key);
  if (const auto whole = non_negative_integer(value)) {
    // An integer above the 32-bit range does not enter the float branch; it drops to the shared
    // failure at the end, as a missing key or a wrong type does.
    if (*whole <= UINT32_MAX) return static_cast<std::uint32_t>(*whole);
  } else if (value != nullptr && value->is_number_float()) {
    const double v = value->get<double>();
    // Accepts floats that hold a whole number: 12.0 becomes 12, while 12.5 and -1.0 are refused.
    // The range test must precede the cast, because converting an out-of-range double to an
    // integer is undefined.
    if (std::isfinite(v) && v == std::trunc(v) && v >= 0.0 && v <= 4294967295.0) return static_cast<std::uint32_t>(v);
  }
  return invalid("invalid ", key);
}

Outcome<std::int32_t> read_offset_argument(const Json& input, std::string_view key) {
  const auto value = signed_integer(member(input, key));
  // Both limits are inclusive, and the comparison is made before narrowing, so the cast to 32 bits
  // cannot lose anything.
  if (!value || *value < -kOffsetLimit || *value > kOffsetLimit) return invalid("invalid ", key);
  return static_cast<std::int32_t>(*value);
}

Outcome<Point> read_point_argument(const Json& input, std::string_view key_x, std::string_view key_y) {
  Point point{};
  // Reads x before y, so if both are bad the message names the x key. The key text decides which
  // field is written, so the two names must differ.
  for (const std::string_view key : {key_x, key_y}) {
    const auto value = number(member(input, key));
    if (!value || !std::isfinite(*value) || *value < kPointMinimum || *value > kPointMaximum)
      return invalid("Invalid ", key);
    (key == key_x ? point.x : point.y) = static_cast<float>(*value);
  }
  return point;
}

// Returns the colour packed as alpha, red, green, blue from the high byte down. The opacity
// multiplies the written alpha and is expected to lie between 0 and 1, as the product is not
// clamped here. For #11223344 with opacity 0.5, alpha 68 becomes 34 and the result is 0x22112233.
Outcome<std::uint32_t> parse_color(const Json* value, float opacity) {
  if (value == nullptr || !value->is_string()) return failure("Missing color");
  const std::string& text = value->get_ref<const std::string&>();
  // The empty test must come first, since the next one reads the first character.
  if (text.empty() || text[0] != '#') return failure("Color must be #RRGGBB or #RRGGBBAA");
  if (text.size() != 7 && text.size() != 9) return failure("Invalid color");
  std::uint32_t digits = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const int digit = hex_value(text[i]);
    if (digit < 0) return failure("Invalid color");
    // At most eight digits get here, so they fill the 32 bits exactly and none is shifted out.
    digits = (digits << 4) | static_cast<std::uint32_t>(digit);
  }
  // With eight digits the last two are alpha and are shifted away to leave the colour; with six
  // digits alpha counts as 255.
  const std::uint32_t rgb = text.size() == 7 ? digits : digits >> 8;
  const float written_alpha = text.size() == 7 ? 255.0f : static_cast<float>(digits & 0xFF);
  const auto alpha = static_cast<std::uint32_t>(round_half_away(opacity * written_alpha));
  return (alpha << 24) | rgb;
}

}  // namespace tavelu::native_paint::detail
