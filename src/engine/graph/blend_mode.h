#pragma once
// The 26 blend modes shared by graph blend nodes, layer rasters and the
// compositor; ids are fixed because they cross the plugin boundary.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavelu::engine {

enum class BlendMode : std::uint32_t {
  normal = 0,
  multiply = 1,
  screen = 2,
  overlay = 3,
  darken = 4,
  lighten = 5,
  add = 6,
  difference = 7,
  color_burn = 8,
  linear_burn = 9,
  darker_color = 10,
  color_dodge = 11,
  lighter_color = 12,
  soft_light = 13,
  hard_light = 14,
  vivid_light = 15,
  linear_light = 16,
  pin_light = 17,
  hard_mix = 18,
  exclusion = 19,
  subtract = 20,
  divide = 21,
  hue = 22,
  saturation = 23,
  color = 24,
  luminosity = 25,
};

inline constexpr std::uint32_t blend_mode_count = 26;

constexpr std::uint32_t blend_mode_id(BlendMode mode) { return static_cast<std::uint32_t>(mode); }

// Nothing for ids outside 0..25.
std::optional<BlendMode> blend_mode_from_id(std::uint32_t id);

// The lower-case name used in every JSON form ("normal", "color_burn", ...);
// an id outside 0..25 is written as "normal".
std::string_view blend_mode_name(std::uint32_t id);
std::string_view blend_mode_name(BlendMode mode);
// The mode of a layer id the caller has checked; another id stops the program.
BlendMode required_blend_mode(std::uint32_t id);
// Every JSON name, by id.
std::span<const std::string_view> blend_mode_names();

// The name shown to users ("Normal", "Linear Dodge", ...); "Normal" for an
// id outside 0..25.
std::string_view blend_mode_display_name(BlendMode mode);

}  // namespace tavelu::engine
