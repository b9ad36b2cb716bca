// The readers of the colour adjustment actions: each turns the JSON input
// into its part of a PixelEditOperation or fails with its own text. They do
// their own checks and rely on no input schema.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "detail/json.h"
#include "detail/outcome.h"
#include "detail/pixel_edit.h"

namespace tavelu::native_paint::detail {

struct HslArguments {
  double hue;         // sixths of a turn
  double saturation;  // fraction
  double lightness;   // fraction
};
Outcome<HslArguments> read_hsl_arguments(const Json& input);

// The 256-entry table of brightness, then contrast, on the stored bytes.
Outcome<std::array<std::uint8_t, 256>> read_brightness_contrast_arguments(const Json& input);

// Threshold ("level") or posterize ("levels"), chosen by the handler name.
Outcome<Quantization> read_quantization_arguments(std::string_view handler, const Json& input);

// The grayscale amount as a factor 0..1.
Outcome<float> read_grayscale_arguments(const Json& input);

}  // namespace tavelu::native_paint::detail
