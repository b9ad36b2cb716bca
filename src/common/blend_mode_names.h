#pragma once
// The names of the 26 blend modes and the 5 layer filters: the lower-case
// JSON names of every document form and the English names users see, both
// by id. The engine's blend and filter kinds and the interface's pickers and
// labels read the same tables.

#include <cstddef>
#include <span>
#include <string_view>

namespace tavelu {

inline constexpr std::size_t blend_mode_name_count = 26;
inline constexpr std::size_t layer_filter_name_count = 5;

// "normal", "multiply", ..., "luminosity", by blend id.
std::span<const std::string_view> blend_mode_json_names();
// "Normal", "Multiply", ..., "Linear Dodge" for "add", ..., by blend id.
std::span<const std::string_view> blend_mode_display_names();
// "invert", "grayscale", "brightness", "contrast", "saturation", by filter id.
std::span<const std::string_view> layer_filter_json_names();
std::span<const std::string_view> layer_filter_display_names();

}  // namespace tavelu
