/*
 * Turns the JSON input of the colour adjustments into values ready for the pixel work: scaled
 * factors, a threshold limit or a 256-entry byte table. The readers take their numbers through
 * bounded_number, which gives an absent member its default and fails with one text for a wrong
 * kind or a value out of range. All but the HSL reader first insist on an object and refuse
 * unknown members, and that order matters because only_members walks the input as an object.
 */
#include "detail/color_arguments.h"

#include <cmath>
#include <string>

#include "detail/pixel.h"
#include "tavelu/support/adjustments.h"
#include "tavelu/support/color_adjustments.h"

namespace tavelu::native_paint::detail {
namespace {

Failure invalid(std::string_view key) { return failure("Invalid " + std::string(key)); }

// An absent member takes its default; a present one must be a finite number
// within [minimum, maximum].
Outcome<double> bounded_number(const Json& input, std::string_view key, double fallback, double minimum,
                               double maximum) {
  const Json* value = member(input, key);
  if (value == nullptr) return fallback;
  const auto read = number(value);
  // NaN compares false with both bounds, so without the isfinite test it would pass as in range.
  if (!read || !std::isfinite(*read) || *read < minimum || *read > maximum) return invalid(key);
  return *read;
}

// Every member of the object is named `allowed` or `other`.
bool only_members(const Json& input, std::string_view allowed, std::string_view other) {
  // An empty object passes, which leaves every setting at its default. Readers with one key pass
  // it twice.
  for (const auto& [name, value] : input.items())
    if (name != allowed && name != other) return false;
  return true;
}

// Clamping comes before the cast because converting a negative float to an unsigned type is
// undefined. 255.5 rounds to 256 and ends as 255.
std::uint32_t clamped_byte(float value) {
  return static_cast<std::uint32_t>(std::fmin(std::fmax(round_half_away(value), 0.0f), 255.0f));
}

}  // namespace

Outcome<HslArguments> read_hsl_arguments(const Json& input) {
  double values[3] = {0.0, 0.0, 0.0};
  constexpr std::string_view keys[3] = {"hue", "saturation", "lightness"};
  constexpr double limits[3] = {support::kHslMaximumHue, support::kHslMaximumPercent, support::kHslMaximumPercent};
  // Read in key order, so with several bad members the error names the first of them.
  for (int i = 0; i < 3; ++i) {
    auto read = bounded_number(input, keys[i], 0.0, -limits[i], limits[i]);
    if (!read.ok()) return failure(read.error());
    values[i] = read.value();
  }
  if (!support::hsl_valid(values[0], values[1], values[2])) return failure("Invalid HSL parameters");
  // Hue 30 becomes 0.5, saturation 50 becomes 0.5.
  return HslArguments{values[0] / 60.0, values[1] / 100.0, values[2] / 100.0};
}

Outcome<std::array<std::uint8_t, 256>> read_brightness_contrast_arguments(const Json& input) {
  if (!input.is_object()) return failure("Brightness/Contrast requires an object");
  if (!only_members(input, "brightness", "contrast")) return failure("Unknown Brightness/Contrast parameter");
  auto brightness = bounded_number(input, "brightness", 0.0, -100.0, 100.0);
  if (!brightness.ok()) return failure(brightness.error());
  auto contrast = bounded_number(input, "contrast", 0.0, -100.0, 100.0);
  if (!contrast.ok()) return failure(contrast.error());
  const float b = static_cast<float>(brightness.value()) / 100.0f;
  const float c = static_cast<float>(contrast.value()) / 100.0f;
  // Contrast -100 gives gain 0 and maps every byte to 128; 0 gives 1 and 100 gives 4.
  const float gain = (1.0f + c) * (1.0f + c);
  std::array<std::uint8_t, 256> table{};
  for (std::uint32_t v = 0; v < 256; ++v) {
    // Brightness is rounded and clamped to a byte before contrast sees it, so clipped values stay
    // clipped. With brightness 50 and contrast -50, v = 200 goes to 327.5, is held at 255, and
    // ends as 0.25 * 127.5 + 127.5 = 159.
    const auto x = static_cast<float>(clamped_byte(static_cast<float>(v) + 255.0f * b));
    table[v] = static_cast<std::uint8_t>(clamped_byte(gain * (x - 127.5f) + 127.5f));
  }
  return table;
}

Outcome<Quantization> read_quantization_arguments(std::string_view handler, const Json& input) {
  const bool threshold = handler == "threshold";
  if (!threshold && handler != "posterize") return failure("Unknown quantization operation");
  if (!input.is_object()) return failure("Quantization requires an object");
  const std::string_view key = threshold ? "level" : "levels";
  if (!only_members(input, key, key)) return failure("Unknown quantization parameter");
  auto read = bounded_number(input, key, threshold ? 128.0 : 4.0, threshold ? 0.0 : 2.0, threshold ? 255.0 : 256.0);
  // The number may be written 4 or 4.0, but 4.5 fails. The ok() test must come first, since
  // value() is read only after success.
  if (!read.ok() || read.value() != std::trunc(read.value())) return invalid(key);
  const auto value = static_cast<std::uint32_t>(read.value());
  Quantization quantization;
  if (threshold) {
    if (value > 255) return failure("Invalid quantization parameter");
    quantization.tag = QuantizationTag::threshold;
    // The limit is the level in 256ths: level 128 gives 32768.
    quantization.limit = value * 256;
  } else {
    if (value < 2 || value > 256) return failure("Invalid quantization parameter");
    quantization.tag = QuantizationTag::posterize;
    for (std::uint32_t i = 0; i < 256; ++i) quantization.table[i] = support::posterize_entry(i, value);
  }
  return quantization;
}

Outcome<float> read_grayscale_arguments(const Json& input) {
  if (!input.is_object()) return failure("Grayscale requires an object");
  if (!only_members(input, "amount", "amount")) return failure("Unknown grayscale parameter");
  auto amount = bounded_number(input, "amount", 100.0, 0.0, 100.0);
  if (!amount.ok()) return failure("Invalid grayscale amount");
  return static_cast<float>(amount.value() / 100.0);
}

}  // namespace tavelu::native_paint::detail
