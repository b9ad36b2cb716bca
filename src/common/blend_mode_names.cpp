#include "common/blend_mode_names.h"

#include <array>

#include "common/text_key.h"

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
    tr_key("Normal"), tr_key("Multiply"), tr_key("Screen"), tr_key("Overlay"),
    tr_key("Darken"), tr_key("Lighten"), tr_key("Linear Dodge"), tr_key("Difference"),
    tr_key("Color Burn"), tr_key("Linear Burn"), tr_key("Darker Color"), tr_key("Color Dodge"),
    tr_key("Lighter Color"), tr_key("Soft Light"), tr_key("Hard Light"), tr_key("Vivid Light"),
    tr_key("Linear Light"), tr_key("Pin Light"), tr_key("Hard Mix"), tr_key("Exclusion"),
    tr_key("Subtract"), tr_key("Divide"), tr_key("Hue"), tr_key("Saturation"),
    tr_key("Color"), tr_key("Luminosity"),
};

constexpr std::array<std::string_view, layer_filter_name_count> filter_json = {
    "invert", "grayscale", "brightness", "contrast", "saturation"};
constexpr std::array<std::string_view, layer_filter_name_count> filter_display = {
    tr_key("Invert"), tr_key("Grayscale"), tr_key("Brightness"), tr_key("Contrast"),
    tr_key("Saturation"),
};

}  // namespace

std::span<const std::string_view> blend_mode_json_names() { return blend_json; }
std::span<const std::string_view> blend_mode_display_names() { return blend_display; }
std::span<const std::string_view> layer_filter_json_names() { return filter_json; }
std::span<const std::string_view> layer_filter_display_names() { return filter_display; }

}  // namespace tavelu
