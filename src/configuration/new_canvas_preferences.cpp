/*
 * Reads, checks and writes the list of canvas presets and the id of the one chosen by default.
 * Reading starts from the built-in presets and checks only the JSON's shape and types;
 * validate_canvas_presets applies the limits and the links between presets. A caller that takes
 * preferences from outside therefore needs both steps, in that order.
 */
#include "configuration/new_canvas_preferences.h"

#include <algorithm>

#include "common/identifier.h"
#include "common/json/tree_reader.h"
#include "common/unicode_text.h"
#include "configuration/section_reading.h"
#include "engine/forms/document_info.h"

namespace tavelu::configuration {
namespace {

// The position in this list is the field number the reader passes on: 0 is default_preset, and
// anything else is treated as presets.
constexpr std::string_view kSectionFields[] = {"default_preset", "presets"};
constexpr json::FieldRule kSectionRules[] = {json::FieldRule::defaulted, json::FieldRule::defaulted};
constexpr json::RecordShape kSectionShape{"NewCanvasPreferences", kSectionFields, kSectionRules};

constexpr std::string_view kPresetFields[] = {"id", "name", "width", "height", "resolution_ppi", "background"};
// A preset has no defaults, so leaving out any of its six fields fails the read, unlike the
// section itself, where both fields may be absent.
constexpr json::FieldRule kPresetRules[] = {json::FieldRule::required, json::FieldRule::required,
                                            json::FieldRule::required, json::FieldRule::required,
                                            json::FieldRule::required, json::FieldRule::required};
constexpr json::RecordShape kPresetShape{"CanvasPreset", kPresetFields, kPresetRules};

constexpr std::size_t kMaxPresets = 32;
constexpr std::size_t kMaxIdBytes = 96;
constexpr std::size_t kMaxNameBytes = 128;

// Both records have only the object form.
bool require_object(const json::Value& value, std::string_view record, json::Error& error) {
  if (value.is_object()) return true;
  return json::tree::fail(error, json::invalid_type_fault(json::found_name(value), json::record_expectation(record)));
}

// The number of each case follows the order of kPresetFields, so the two have to change together.
bool read_preset(const json::Value& value, CanvasPreset& preset, json::Error& error) {
  if (!require_object(value, kPresetShape.name, error)) return false;
  return json::tree::read_record(value, kPresetShape, error, [&](std::size_t field, const json::Value& member) {
    std::uint64_t number = 0;
    switch (field) {
      case 0: return json::tree::read_string(member, preset.id, error);
      case 1: return json::tree::read_string(member, preset.name, error);
      // Width and height stay 64 bits wide, so an oversized value such as 5000000000 reaches the
      // range check unchanged instead of being cut down to something that might pass.
      case 2: return json::tree::read_unsigned(member, preset.width, json::kU64, error);
      case 3: return json::tree::read_unsigned(member, preset.height, json::kU64, error);
      case 4:
        if (!json::tree::read_unsigned(member, number, json::kU32, error)) return false;
        preset.resolution_ppi = static_cast<std::uint32_t>(number);
        return true;
      default: return json::tree::read_string(member, preset.background, error);
    }
  });
}

bool read_presets(const json::Value& value, std::vector<CanvasPreset>& presets, json::Error& error) {
  // The list may already hold the built-in presets. Clearing it makes the presets that are read
  // replace them rather than join them.
  presets.clear();
  return json::tree::read_list(value, error, [&](const json::Value& element) {
    CanvasPreset preset;
    // One bad preset fails the whole list; none is skipped.
    if (!read_preset(element, preset, error)) return false;
    presets.push_back(std::move(preset));
    return true;
  });
}

bool in_pixels(std::uint64_t size) { return size >= 1 && size <= 4096; }

}  // namespace

// These presets have to satisfy validate_canvas_presets themselves, since a section without fields
// reads as exactly this value. The paper sizes are in pixels at 300 PPI: A4 is 210 mm or about
// 8.27 inches wide, which gives 2480.
NewCanvasPreferences default_canvas_presets() {
  return NewCanvasPreferences{
      "illustration",
      {
          {"illustration", "Illustration", 1200, 900, 72, "transparent"},
          {"square", "Square", 2048, 2048, 300, "transparent"},
          {"a4", "A4", 2480, 3508, 300, "#FFFFFF"},
          {"b5", "B5", 2150, 3035, 300, "#FFFFFF"},
      },
  };
}

// Reads a bare list without a default id. An empty list is accepted here and refused only by
// validate_canvas_presets.
Result<std::vector<CanvasPreset>, std::string> canvas_presets_from_value(const json::Value& value) {
  std::vector<CanvasPreset> presets;
  json::Error error;
  if (!read_presets(value, presets, error)) return read_failure(error);
  return presets;
}

Result<NewCanvasPreferences, std::string> new_canvas_preferences_from_value(const json::Value& value) {
  // Absent fields keep the built-in values independently of each other. A section that lists only
  // a "poster" preset still has "illustration" as its default, which validation then refuses
  // because no such preset is left.
  NewCanvasPreferences preferences = default_canvas_presets();
  json::Error error;
  const bool ok =
      require_object(value, kSectionShape.name, error) &&
      json::tree::read_record(value, kSectionShape, error, [&](std::size_t field, const json::Value& member) {
        if (field == 0) return json::tree::read_string(member, preferences.default_preset, error);
        return read_presets(member, preferences.presets, error);
      });
  if (!ok) return read_failure(error);
  return preferences;
}

// Reports the first fault, going through the presets in order and checking the default id last.
Result<void, std::string> validate_canvas_presets(const NewCanvasPreferences& preferences) {
  const auto& presets = preferences.presets;
  if (presets.empty() || presets.size() > kMaxPresets)
    return fail(std::string("new_canvas.presets must contain between 1 and 32 presets"));
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const CanvasPreset& preset = presets[i];
    if (!is_lowercase_identifier(preset.id, kMaxIdBytes))
      return fail(std::string("new_canvas preset IDs must be valid identifiers"));
    // The limit counts bytes, not characters: a name of 42 three-byte UTF-8 characters takes 126
    // bytes and fits, while 43 take 129 and do not.
    if (is_blank_text(preset.name) || preset.name.size() > kMaxNameBytes || has_control_code_point(preset.name))
      return fail(std::string("new_canvas preset names must contain 1 to 128 bytes without controls"));
    if (!in_pixels(preset.width) || !in_pixels(preset.height))
      return fail(std::string("new_canvas preset dimensions must be between 1 and 4096 pixels"));
    if (preset.resolution_ppi < 1 || preset.resolution_ppi > 2400)
      return fail(std::string("new_canvas preset resolution must be between 1 and 2400 PPI"));
    // Parsed only to see whether it is readable; the preset keeps its text, and the parser's own
    // message is passed on.
    if (auto background = engine::parse_initial_background(preset.background); !background)
      return fail(std::move(background).error());
    // Compares with earlier presets only, so a preset never matches itself and the second of two
    // equal ids is the one that fails.
    if (std::any_of(presets.begin(), presets.begin() + static_cast<std::ptrdiff_t>(i),
                    [&preset](const CanvasPreset& earlier) { return earlier.id == preset.id; }))
      return fail(std::string("new_canvas.presets contains duplicate IDs"));
  }
  // An empty default id is refused here too, because it would have to equal the id of a preset
  // that passed the identifier check.
  if (std::none_of(presets.begin(), presets.end(),
                   [&preferences](const CanvasPreset& preset) { return preset.id == preferences.default_preset; }))
    return fail(std::string("new_canvas.default_preset must identify an existing preset"));
  return {};
}

// Writes every field, even those equal to the built-in values, so a later change of the built-in
// presets does not alter saved ones. Nothing is validated here.
json::Value new_canvas_preferences_to_value(const NewCanvasPreferences& preferences) {
  json::Value presets = json::Value::array();
  for (const CanvasPreset& preset : preferences.presets) {
    json::Value item = json::Value::object();
    item["id"] = preset.id;
    item["name"] = preset.name;
    item["width"] = preset.width;
    item["height"] = preset.height;
    item["resolution_ppi"] = preset.resolution_ppi;
    item["background"] = preset.background;
    presets.push_back(std::move(item));
  }
  json::Value value = json::Value::object();
  value["default_preset"] = preferences.default_preset;
  value["presets"] = std::move(presets);
  return value;
}

}  // namespace tavelu::configuration
