/*
 * Reads, checks and writes the user-interface settings. appearance_from_value has the record
 * reader match keys against kFields and stores each member by its index there. validate_appearance
 * applies the ranges and the rules between fields as a separate step, so a value that has been
 * read may still be out of range. The indexes tie kFields, kNumeric and the switch of the reader
 * together: a field moved or inserted in one has to be followed in the others.
 */
#include "configuration/appearance.h"

#include <array>
#include <cmath>

#include "common/arguments.h"
#include "common/identifier.h"
#include "common/json/emitter.h"
#include "common/json/tree_reader.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

// In the order of Language, whose values serve as indexes here in both directions.
constexpr std::array<std::string_view, 4> kLanguageCodes = {"en", "zh-CN", "ja", "ko"};

// Positions matter: 3 to 20 are the float fields of kNumeric, and the others have their own cases
// in appearance_from_value.
constexpr std::string_view kFields[] = {
    "language",        "theme",          "window_blur",   "surface_opacity",  "font_size",
    "small_font_size", "item_spacing",   "section_spacing", "panel_padding",  "outer_padding",
    "control_height",  "title_height",   "toolbar_height", "tab_height",      "corner_radius",
    "icon_size",       "left_panel_width", "toolbox_width", "toolbox_height", "right_panel_width",
    "canvas_margin",   "accent",         "tool_order",    "hidden_tools",     "remember_brush_eraser",
    "eyedropper_preview",
};
// Sized and filled from kFields, so a new field becomes optional without another entry here.
constexpr std::array<json::FieldRule, std::size(kFields)> kRules = [] {
  std::array<json::FieldRule, std::size(kFields)> rules{};
  rules.fill(json::FieldRule::defaulted);
  return rules;
}();
constexpr json::RecordShape kShape{"Appearance", kFields, kRules};

// Ties one float member to its key and its inclusive range; reading, validation and writing go
// through these rows.
struct NumericField {
  std::size_t field;  // index into kFields
  float Appearance::*member;
  float lowest;
  float highest;
};
// In the order the validation takes them.
constexpr NumericField kNumeric[] = {
    {3, &Appearance::surface_opacity, 0.35f, 1.0f},   {4, &Appearance::font_size, 11, 22},
    {5, &Appearance::small_font_size, 10, 18},        {6, &Appearance::item_spacing, 4, 20},
    {7, &Appearance::section_spacing, 8, 40},         {8, &Appearance::panel_padding, 6, 32},
    {9, &Appearance::outer_padding, 4, 24},           {10, &Appearance::control_height, 24, 48},
    {11, &Appearance::title_height, 36, 60},          {12, &Appearance::toolbar_height, 32, 60},
    {13, &Appearance::tab_height, 28, 52},            {14, &Appearance::corner_radius, 0, 12},
    {15, &Appearance::icon_size, 16, 28},             {16, &Appearance::left_panel_width, 200, 440},
    {17, &Appearance::toolbox_width, 200, 1200},      {18, &Appearance::toolbox_height, 80, 200},
    {19, &Appearance::right_panel_width, 200, 440},   {20, &Appearance::canvas_margin, 8, 96},
};

constexpr std::size_t kMaxToolIds = 64;
constexpr std::size_t kMaxToolIdBytes = 64;

// The shortest text of a bound, without a fraction when it is whole.
std::string bound_text(float bound) {
  std::array<char, 40> buffer;
  std::string text(buffer.data(), json::format_f32(bound, buffer));
  // 11.0 is shown as "11", while 0.35 stays "0.35".
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

// Any number; others than integers are narrowed to 32 bits, so a value beyond
// the range reads and then fails the range check.
bool read_length(const json::Value& value, float& out, json::Error& error) {
  double number = 0;
  if (!json::tree::read_f64(value, number, error)) {
    // Replaces the reader's message so that it names the type expected of the member, a 32-bit
    // float, not the double it is read through.
    error = json::Error{json::invalid_type_fault(json::found_name(value), json::expect_f32), 0, 0};
    return false;
  }
  out = value.is_number_float() ? narrow_to_f32(number) : static_cast<float>(number);
  return true;
}

bool read_string_list(const json::Value& value, std::vector<std::string>& out, json::Error& error) {
  out.clear();
  return json::tree::read_list(value, error, [&](const json::Value& element) {
    std::string text;
    if (!json::tree::read_string(element, text, error)) return false;
    out.push_back(std::move(text));
    return true;
  });
}

// An empty list passes, and repeated ids are not looked for.
bool valid_tool_list(const std::vector<std::string>& ids) {
  if (ids.size() > kMaxToolIds) return false;
  for (const std::string& id : ids)
    if (!is_lowercase_identifier(id, kMaxToolIdBytes)) return false;
  return true;
}

json::Value string_list_value(const std::vector<std::string>& texts) {
  json::Value list = json::Value::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

}  // namespace

std::string_view language_code(Language language) { return kLanguageCodes[static_cast<std::size_t>(language)]; }

Result<Language, std::string> read_ui_language(std::string_view code) {
  json::Error error;
  std::size_t index = 0;
  // The code is wrapped as a JSON string so that it goes through the same reader as the language
  // key of the section.
  if (!json::tree::read_variant(json::Value(std::string(code)), index, kLanguageCodes, error))
    return read_failure(error);
  return static_cast<Language>(index);
}

Result<Appearance, std::string> appearance_from_value(const json::Value& value) {
  Appearance appearance;
  json::Error error;
  // The lambda returns false with error filled in when a member is bad; the half-filled appearance
  // is then dropped and the message returned.
  const bool ok = json::tree::read_record(value, kShape, error, [&](std::size_t field, const json::Value& member) {
    switch (field) {
      case 0: {
        std::size_t index = 0;
        if (!json::tree::read_variant(member, index, kLanguageCodes, error)) return false;
        appearance.language = static_cast<Language>(index);
        return true;
      }
      case 1: return json::tree::read_string(member, appearance.theme, error);
      case 2: return json::tree::read_bool(member, appearance.window_blur, error);
      case 21: return json::tree::read_string(member, appearance.accent, error);
      case 22: return read_string_list(member, appearance.tool_order, error);
      case 23: return read_string_list(member, appearance.hidden_tools, error);
      case 24: return json::tree::read_bool(member, appearance.remember_brush_eraser, error);
      case 25: return json::tree::read_bool(member, appearance.eyedropper_preview, error);
      // Fields 3 to 20 arrive here, and kNumeric lists them without gaps from 3: field 10 is entry
      // 7, control_height.
      default: return read_length(member, appearance.*kNumeric[field - 3].member, error);
    }
  });
  if (!ok) return read_failure(error);
  return appearance;
}

// Returns the first rule broken. Ranges come before the rules between fields, so the later
// comparisons work on finite numbers.
Result<void, std::string> validate_appearance(const Appearance& a) {
  for (const NumericField& numeric : kNumeric) {
    const float value = a.*numeric.member;
    // Both comparisons are false for NaN and would let it through, so finiteness is asked first.
    if (!std::isfinite(value) || value < numeric.lowest || value > numeric.highest)
      return fail("ui." + std::string(kFields[numeric.field]) + " must be between " + bound_text(numeric.lowest) +
                  " and " + bound_text(numeric.highest));
  }
  if (a.theme != "graphite" && a.theme != "light" && a.theme != "warm")
    return fail(std::string("ui.theme must be graphite, light or warm"));
  // With font_size 20 the controls need at least 28 and the tabs 30; with controls of 28 the title
  // and toolbar need 34.
  if (a.control_height < a.font_size + 8 || a.tab_height < a.font_size + 10 ||
      a.title_height < a.control_height + 6 || a.toolbar_height < a.control_height + 6)
    return fail(std::string("Controls, tabs and toolbars must fit the font and vertical padding"));
  if (!valid_tool_list(a.tool_order)) return fail(std::string("ui.tool_order must list at most 64 tool IDs"));
  if (!valid_tool_list(a.hidden_tools)) return fail(std::string("ui.hidden_tools must list at most 64 tool IDs"));
  // The ranges, 4 to 20 and 8 to 40, overlap, so each value can pass on its own and the pair still
  // fail, as with 20 and 8. Equal values pass.
  if (a.item_spacing > a.section_spacing)
    return fail(std::string("Section spacing cannot be smaller than item spacing"));
  if (!parse_hex_rgb(a.accent)) return fail(std::string("ui.accent requires a #RRGGBB color"));
  return {};
}

json::Value appearance_to_value(const Appearance& a) {
  json::Value value = json::Value::object();
  value["language"] = std::string(language_code(a.language));
  value["theme"] = a.theme;
  value["window_blur"] = a.window_blur;
  // Takes the keys from kFields, so the names written are those the reader matches.
  for (const NumericField& numeric : kNumeric) value[std::string(kFields[numeric.field])] = f32_tree_value(a.*numeric.member);
  value["accent"] = a.accent;
  value["tool_order"] = string_list_value(a.tool_order);
  value["hidden_tools"] = string_list_value(a.hidden_tools);
  value["remember_brush_eraser"] = a.remember_brush_eraser;
  value["eyedropper_preview"] = a.eyedropper_preview;
  return value;
}

}  // namespace tavelu::configuration
