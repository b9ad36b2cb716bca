/*
 * Draws the editor for one settings row and writes the edit into the draft value the row refers
 * to. show_setting_editor picks the widget from the row's range, the value's JSON type or the
 * setting's id, and afterwards offers Reset for a modified row. The number, check box, tip and
 * accent editors write only on an edit, whereas the option, theme, language and curve editors
 * store their value on every frame, which also brings it into the form they read. Using the
 * current brush tip writes further painting settings through the draft itself.
 */
#include "desktop/windows/settings/setting_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/text_key.h"
#include "desktop/windows/settings/settings_draft.h"
#include "i18n/language.h"
#include "i18n/tr.h"
#include "ui/widgets/colour_button.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// In these tables the identifier is what gets stored and the label is the key for translation. The
// first entry matters: setting_option_index falls back to it for a value it does not recognise.
constexpr SettingOption texture_options[] = {
    {"none", tr_key("Smooth")}, {"paper", tr_key("Paper")}, {"canvas", tr_key("Weave")}, {"dots", tr_key("Dots")}};
constexpr SettingOption symmetry_options[] = {{"off", tr_key("Off")},
                                              {"vertical", tr_key("Vertical Symmetry")},
                                              {"horizontal", tr_key("Horizontal Symmetry")},
                                              {"both", tr_key("Both Axes")}};
constexpr SettingOption tip_shape_options[] = {{"round", tr_key("Round")}, {"square", tr_key("Square")}};
constexpr SettingOption opacity_mode_options[] = {{"dab", tr_key("Build Up")}, {"stroke", tr_key("Per Stroke")}};
constexpr SettingOption movement_target_options[] = {{"auto", tr_key("Auto: Selection or Layer")},
                                                     {"layer", tr_key("Active Layer")},
                                                     {"selection", tr_key("Selected Pixels")},
                                                     {"selection_mask", tr_key("Selection Outline")}};
// theme_face picks labels from this table by position, so its order has to match the indexes
// there.
constexpr SettingOption theme_options[] = {
    {"graphite", tr_key("Graphite")}, {"light", tr_key("Light")}, {"warm", tr_key("Warm Gray")}};
// Native names, never translated.
constexpr SettingOption language_option(i18n::Language language) {
  // The label is kept as a bare pointer, so the name must be null-terminated and outlive the
  // table.
  return {i18n::language_code(language), i18n::language_own_name(language).data()};
}
// The first entry is also the face language_face shows for an unknown code.
constexpr SettingOption language_options[] = {
    language_option(i18n::Language::en), language_option(i18n::Language::zh_cn), language_option(i18n::Language::ja),
    language_option(i18n::Language::ko)};

// Pressure raised to gamma, as a rounded percentage: 0.5 with gamma 2 gives 25. The negated
// comparison also catches NaN and returns 0. A negative gamma can pass 100, as 0.25 with gamma -1
// gives 400, so the result is capped at 255 before the cast.
std::uint8_t percent_of(double pressure, double gamma) {
  const double points = std::round(std::pow(pressure, gamma) * 100);
  if (!(points >= 0)) return 0;
  return static_cast<std::uint8_t>(std::min(points, 255.0));
}

void show_number(const SettingEditorInputs& in) {
  const SettingRange range = *in.row.range;
  // A value that is no number is shown as the minimum, but the draft keeps it until the user edits
  // the field.
  double number = in.value.is_number() ? in.value.get<double>() : range.minimum;
  ImGui::SetNextItemWidth(160);
  if (ImGui::DragScalar("##number", ImGuiDataType_Double, &number, setting_drag_rate(range), &range.minimum,
                        &range.maximum, "%g", ImGuiSliderFlags_AlwaysClamp))
    in.value = ranged_setting_value(in.value, number);
}

// Needs a non-empty list and an index inside it, as the selected option is read before anything is
// chosen.
void show_options(const SettingEditorInputs& in, std::span<const SettingOption> options, std::size_t selected,
                  const char* combo_id, bool translate) {
  const auto label = [&](const SettingOption& option) { return translate ? tr(option.label).c_str() : option.label; };
  ImGui::SetNextItemWidth(220);
  if (ImGui::BeginCombo(combo_id, label(options[selected]))) {
    for (std::size_t i = 0; i < options.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(label(options[i]), i == selected)) selected = i;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // Written even without a click, so a value held as an object with one key, or an unknown one,
  // becomes the plain identifier of the option shown.
  in.value = std::string(options[selected].identifier);
}

void show_theme(const SettingEditorInputs& in) {
  std::string text = in.value.is_string() ? in.value.get<std::string>() : std::string();
  ImGui::SetNextItemWidth(220);
  if (ImGui::BeginCombo("##theme", tr(theme_face(text)))) {
    for (const SettingOption& option : theme_options) {
      if (ImGui::Selectable(tr(option.label), option.identifier == text) && option.identifier != text)
        text = std::string(option.identifier);
    }
    ImGui::EndCombo();
  }
  // An unknown theme name is kept as it is while the combo shows the default label; a value that
  // is no string becomes an empty one.
  in.value = text;
}

void show_language(const SettingEditorInputs& in) {
  std::string code = language_code_of(in.value);
  ImGui::SetNextItemWidth(220);
  if (ImGui::BeginCombo("##display-language", language_face(code))) {
    for (const SettingOption& option : language_options) {
      if (ImGui::Selectable(option.label, option.identifier == code) && option.identifier != code)
        code = std::string(option.identifier);
    }
    ImGui::EndCombo();
  }
  // A code missing from the list survives drawing, while a value that is no string is replaced by
  // "en".
  in.value = code;
}

void show_tip(const SettingEditorInputs& in) {
  const bool empty = in.value.is_string() && in.value.get_ref<const std::string&>().empty();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(empty ? tr("No sampled tip") : tr("Sampled tip loaded"));
  ImGui::SameLine();
  const bool has_tip = static_cast<bool>(in.brush.tip_bitmap);
  ImGui::BeginDisabled(!has_tip);
  if (ImGui::Button(tr("Use Current Tip")) && has_tip) {
    in.value = in.brush.tip_bitmap->encoded;
    // JSON has no NaN or infinity, so such a float is stored as null.
    const auto finite = [](float f) { return std::isfinite(f) ? json::Value(static_cast<double>(f)) : json::Value(nullptr); };
    // The bitmap's shape, roundness and angle go into the draft with it, so the draft describes
    // the same tip the brush has now.
    set_at_path(in.draft, "painting.tip_shape", in.brush.tip_shape == engine::TipShape::square ? "square" : "round");
    set_at_path(in.draft, "painting.tip_roundness", finite(in.brush.tip_roundness));
    set_at_path(in.draft, "painting.tip_angle", finite(in.brush.tip_angle));
  }
  ImGui::EndDisabled();
}

void show_curve(const SettingEditorInputs& in) {
  // Empty when the value is not a valid curve, which leaves the box unticked.
  std::optional<std::array<std::uint8_t, 3>> curve = read_custom_pressure_curve(in.value);
  bool on = curve.has_value();
  if (ui::check_box(tr("Enabled"), &on)) {
    if (on) {
      // Ticking the box starts from the curve the draft's gamma describes; without a numeric gamma
      // it uses 1, giving 25, 50 and 75.
      const json::Value gamma = value_at_path(in.draft, "painting.pressure_gamma");
      curve = pressure_points_for_gamma(gamma.is_number() ? gamma.get<double>() : 1.0);
    } else {
      curve.reset();
    }
  }
  ImGui::SameLine();
  const bool brush_curve = in.brush.pressure_curve.has_value();
  ImGui::BeginDisabled(!brush_curve);
  if (ImGui::Button(tr("Use Current Curve")) && brush_curve)
    curve = std::array<std::uint8_t, 3>{in.brush.pressure_curve->p25, in.brush.pressure_curve->p50,
                                        in.brush.pressure_curve->p75};
  ImGui::EndDisabled();
  if (curve) {
    std::array<int, 3> points{(*curve)[0], (*curve)[1], (*curve)[2]};
    // ImGui reads these as printf formats, so each literal percent sign is doubled.
    const char* formats[] = {"25%% → %d%%", "50%% → %d%%", "75%% → %d%%"};
    for (int i = 0; i < 3; ++i) {
      ImGui::SameLine();
      ImGui::PushID(i);
      // Each point is limited by its neighbours, with 0 and 100 at the ends: for 25, 50, 75 the
      // middle one moves between 25 and 75. The limits come from the array being edited, so a
      // later point sees a change made earlier in the loop.
      const int low = i == 0 ? 0 : points[static_cast<std::size_t>(i - 1)];
      const int high = i == 2 ? 100 : points[static_cast<std::size_t>(i + 1)];
      ImGui::SetNextItemWidth(90);
      ImGui::DragInt("##point", &points[static_cast<std::size_t>(i)], 0.25f, low, high, formats[i],
                     ImGuiSliderFlags_AlwaysClamp);
      ImGui::PopID();
    }
    for (std::size_t i = 0; i < 3; ++i) (*curve)[i] = static_cast<std::uint8_t>(std::clamp(points[i], 0, 255));
  }
  // The value is rebuilt each frame: an empty array stands for no custom curve, three numbers for
  // an enabled one.
  in.value = json::Value::array();
  if (curve)
    for (std::uint8_t point : *curve) in.value.push_back(static_cast<std::uint64_t>(point));
}

void show_accent(const SettingEditorInputs& in) {
  // The swatch starts from the live accent, not the draft value, which is the text beside it. Red
  // is in the high byte: 0x3366CC unpacks to 0.2, 0.4 and 0.8.
  float colour[3] = {static_cast<float>((in.live_accent >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((in.live_accent >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(in.live_accent & 0xFF) / 255.0f};
  if (ui::colour_button("##accent", colour)) {
    // Rounding instead of truncating returns an unchanged channel to its own byte, as 0.2 becomes
    // 51 again.
    const auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(std::round(f * 255.0f), 0.0f, 255.0f)); };
    in.value = accent_text(byte(colour[0]), byte(colour[1]), byte(colour[2]));
  }
  ImGui::SameLine();
  ImGui::TextUnformatted(in.value.is_string() ? in.value.get_ref<const std::string&>().c_str() : "");
}

}  // namespace

// An empty span tells show_setting_editor that the setting has no option combo here. The spans
// refer to static tables, so they stay valid after the return.
std::span<const SettingOption> setting_options(std::string_view id) {
  if (id == "painting.texture") return texture_options;
  if (id == "painting.symmetry") return symmetry_options;
  if (id == "painting.tip_shape") return tip_shape_options;
  if (id == "painting.opacity_mode") return opacity_mode_options;
  if (id == "movement.target") return movement_target_options;
  return {};
}

// Accepts a plain string or an object with a single key, whose key is then the identifier.
std::size_t setting_option_index(std::string_view id, const json::Value& value) {
  const std::span<const SettingOption> options = setting_options(id);
  std::string_view identifier;
  if (value.is_string())
    identifier = value.get_ref<const std::string&>();
  else if (value.is_object() && value.size() == 1)
    identifier = value.begin().key();
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].identifier == identifier) return i;
  return 0;
}

// The new number keeps the kind of the one it replaces: over an unsigned 5, 7.9 is stored as 7,
// over a floating-point value as 7.9. For unsigned values, negative numbers and NaN become 0.
json::Value ranged_setting_value(const json::Value& replaced, double number) {
  if (replaced.is_number_unsigned()) {
    if (!(number > 0)) return json::Value(std::uint64_t{0});
    // This is 2^64, the first double too large for the type; casting it would be undefined, so it
    // saturates.
    if (number >= 18446744073709551616.0) return json::Value(std::numeric_limits<std::uint64_t>::max());
    return json::Value(static_cast<std::uint64_t>(number));
  }
  if (!std::isfinite(number)) return json::Value(nullptr);
  return json::Value(number);
}

// The rate is the change per pixel dragged, so a range ending at 4 or below takes 100 pixels per
// unit.
float setting_drag_rate(const SettingRange& range) { return range.maximum <= 4 ? 0.01f : 1.0f; }

const char* theme_face(std::string_view theme) {
  if (theme == "light") return theme_options[1].label;
  if (theme == "warm") return theme_options[2].label;
  return theme_options[0].label;
}

std::string language_code_of(const json::Value& value) {
  return value.is_string() ? value.get<std::string>() : std::string("en");
}

const char* language_face(std::string_view code) {
  for (const SettingOption& option : language_options)
    if (option.identifier == code) return option.label;
  return language_options[0].label;
}

// Accepts exactly three integers from 0 to 100 that never fall: 10, 10, 90 passes, while 30, 20,
// 90 stops at the second.
std::optional<std::array<std::uint8_t, 3>> read_custom_pressure_curve(const json::Value& value) {
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  std::array<std::uint8_t, 3> points{};
  int previous = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const json::Value& point = value[i];
    if (!point.is_number_integer()) return std::nullopt;
    const std::int64_t number = point.get<std::int64_t>();
    // Starting from 0, the first comparison rejects negative numbers as well. An unsigned value
    // too large for the signed type turns negative in the conversion and is rejected here too.
    if (number < previous || number > 100) return std::nullopt;
    points[i] = static_cast<std::uint8_t>(number);
    previous = static_cast<int>(number);
  }
  return points;
}

// Samples the gamma curve at quarter, half and three-quarter pressure; gamma 2 gives 6, 25 and 56.
std::array<std::uint8_t, 3> pressure_points_for_gamma(double gamma) {
  return {percent_of(0.25, gamma), percent_of(0.5, gamma), percent_of(0.75, gamma)};
}

std::string accent_text(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Room for the hash sign, six hex digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", red, green, blue);
  return text;
}

// True only when blur is on and the status names this one reason; a missing or oddly shaped status
// counts as not blocked.
bool window_blur_blocked(bool blur_on, const std::optional<json::Value>& backdrop_status) {
  if (!blur_on || !backdrop_status || !backdrop_status->is_object()) return false;
  const auto material = backdrop_status->find("root_material");
  if (material == backdrop_status->end() || !material->is_object()) return false;
  const auto reason = material->find("reason");
  return reason != material->end() && reason->is_string() &&
         reason->get<std::string>() == "system_transparency_disabled";
}

void show_setting_editor(const SettingEditorInputs& in) {
  // The id is a view that need not end in a null, so both ends are passed.
  ImGui::PushID(in.row.id.data(), in.row.id.data() + in.row.id.size());
  const std::string_view id = in.row.id;
  // The range is tested first, so a row that has one gets the number field whatever its value
  // holds.
  if (in.row.range) {
    show_number(in);
  } else if (in.value.is_boolean()) {
    bool ticked = in.value.get<bool>();
    if (ui::check_box(tr("Enabled"), &ticked)) in.value = ticked;
  } else if (!setting_options(id).empty()) {
    const std::string combo(id);
    show_options(in, setting_options(id), setting_option_index(id, in.value), ("##" + combo).c_str(), true);
  } else if (id == "ui.theme") {
    show_theme(in);
  } else if (id == "ui.language") {
    show_language(in);
  } else if (id == "painting.tip_bitmap") {
    show_tip(in);
  } else if (id == "painting.pressure_curve") {
    show_curve(in);
  } else {
    // The accent editor is the fallback, so a new setting without a range, a boolean value or an
    // option list needs its own branch above.
    show_accent(in);
  }
  if (in.modified) {
    ImGui::SameLine();
    // Drawn after the editor, so the default replaces whatever the editor wrote in this frame.
    if (ImGui::SmallButton(tr("Reset"))) in.value = value_at_path(in.defaults, id);
  }
  ImGui::PopID();
}

}  // namespace tavelu::desktop
