// The argument readers the handlers share. A member that is missing and one
// of the wrong kind fail alike, with the reader's own text.
#pragma once

#include <cstdint>
#include <string_view>

#include "detail/json.h"
#include "detail/outcome.h"

namespace tavelu::native_paint::detail {

// A whole number 0..4294967295, written as an integer or as a float without
// fraction; "invalid " and the key otherwise.
Outcome<std::uint32_t> read_u32_argument(const Json& input, std::string_view key);

// An integer (not a float) within -4096..4096; "invalid " and the key otherwise.
Outcome<std::int32_t> read_offset_argument(const Json& input, std::string_view key);

struct Point {
  float x;
  float y;
};
// Two finite numbers within -4096..8192, x read first, each made a 32-bit
// float; "Invalid " and the failing key otherwise.
Outcome<Point> read_point_argument(const Json& input, std::string_view key_x, std::string_view key_y);

// "#RRGGBB" or "#RRGGBBAA" (hexadecimal digits of either case) as a pixel
// word whose alpha is the text's (255 without one) times the opacity,
// rounded in single precision, halves away from zero.
Outcome<std::uint32_t> parse_color(const Json* value, float opacity);

}  // namespace tavelu::native_paint::detail
