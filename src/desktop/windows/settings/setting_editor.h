#pragma once
// The control of one settings row, chosen by its range, its value and its
// id: a number field, a check box, a drop-down of an enumerated setting, the
// theme and language lists, the sampled tip, the custom pressure curve or the
// accent colour; then "Reset" while the row differs from its default. The
// decisions are below the drawing so they are tested without a window.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/json/json.h"
#include "desktop/windows/settings/settings_catalog.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::desktop {

struct SettingOption {
  std::string_view identifier;  // what the JSON value stores
  const char* label;            // English, translated when shown
};

// The drop-down options of an enumerated setting in index order; empty for
// any other id.
std::span<const SettingOption> setting_options(std::string_view id);
// The option a value selects: the identifier as a string or as the single
// key of an object; 0 when it reads as none.
std::size_t setting_option_index(std::string_view id, const json::Value& value);

// A number field's new value: whole and saturated when it replaces an
// unsigned integer, else a float (null when not finite).
json::Value ranged_setting_value(const json::Value& replaced, double number);
// How fast the field drags: hundredths up to a maximum of 4.
float setting_drag_rate(const SettingRange& range);

// The closed face of the theme list: "Light", "Warm Gray", else "Graphite".
const char* theme_face(std::string_view theme);
// The language code a value stands for ("en" for a non-string) and the
// native name shown for it ("English" for an unknown code).
std::string language_code_of(const json::Value& value);
const char* language_face(std::string_view code);

// The custom curve when a value reads as one: three whole percentages that
// do not decrease; none for off (an empty array or anything unreadable).
std::optional<std::array<std::uint8_t, 3>> read_custom_pressure_curve(const json::Value& value);
// The points turning the curve on gives at 25, 50 and 75 % pressure:
// pressure^γ × 100, halves away from zero, held to 0..255.
std::array<std::uint8_t, 3> pressure_points_for_gamma(double gamma);

// "#RRGGBB", upper-case hexadecimal.
std::string accent_text(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Window blur is asked for but the backdrop status (its "root_material")
// says the system has transparency turned off.
bool window_blur_blocked(bool blur_on, const std::optional<json::Value>& backdrop_status);

struct SettingEditorInputs {
  const SettingEntry& row;
  json::Value& value;
  json::Value& draft;
  const engine::Parameters& brush;
  // The accent of the live theme palette (RGB), where the colour button starts.
  std::uint32_t live_accent = 0xB8A2E4;
  bool modified = false;
  const json::Value& defaults;
};

// Draws the row's controls on the current line.
void show_setting_editor(const SettingEditorInputs& inputs);

}  // namespace tavelu::desktop
