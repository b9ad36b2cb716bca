#include "common/blend_mode_names.h"

#include <array>

namespace tavelu {
namespace {

constexpr std::array<std::string_view, blend_mode_name_count> blend_json = {
    "normal",       "multiply",     "screen",      "overlay",      "darken",        "lighten",
    "add",          "difference",   "color_burn",  "linear_burn",  "darker_color",  "color_dodge",
    "lighter_color", "soft_light",  "hard_light",  "vivid_light",  "linear_light",  "pin_light",
    "hard_mix",     "exclusion",    "subtract",    "divide",       "hue",           "saturation",
    "color",        "luminosity",
};

constexpr std::array<std::string_view, blend_mode_name_count> blend_display = {
    "Normal",        "Multiply",     "Screen",      "Overlay",      "Darken",       "Lighten",
    "Linear Dodge",  "Difference",   "Color Burn",  "Linear Burn",  "Darker Color", "Color Dodge",
    "Lighter Color", "Soft Light",   "Hard Light",  "Vivid Light",  "Linear Light", "Pin Light",
    "Hard Mix",      "Exclusion",    "Subtract",    "Divide",       "Hue",          "Saturation",
    "Color",         "Luminosity",
};

constexpr std::array<std::string_view, layer_filter_name_count> filter_json = {
    "invert", "grayscale", "brightness", "contrast", "saturation"};
constexpr std::array<std::string_view, layer_filter_name_count> filter_display = {
    "Invert", "Grayscale", "Brightness", "Contrast", "Saturation"};

}  // namespace

std::span<const std::string_view> blend_mode_json_names() { return blend_json; }
std::span<const std::string_view> blend_mode_display_names() { return blend_display; }
std::span<const std::string_view> layer_filter_json_names() { return filter_json; }
std::span<const std::string_view> layer_filter_display_names() { return filter_display; }

}  // namespace tavelu
