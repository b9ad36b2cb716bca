/*
 * Reads, checks, edits and writes the preset library. Reading runs from the library record through
 * each preset to its parameters, which are laid over the default brush, and the finished library
 * is then validated as a whole. Adding builds and checks the new preset before it enters the list.
 * The only state is the LibraryWire the caller passes in: its next_id hands out ids and has to
 * stay above those in the list, which are kept in rising order.
 */
#include "configuration/brush_presets.h"

#include <algorithm>

#include "common/identifier.h"
#include "common/json/emitter.h"
#include "common/json/tree_reader.h"
#include "common/unicode_text.h"
#include "configuration/section_reading.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/catalog/brush_parameter_arguments.h"

namespace tavelu::configuration {
namespace {

constexpr std::size_t kMaxNameBytes = 512;
constexpr std::size_t kMaxContributionIdBytes = 96;
// The largest id a preset may have. next_id itself may reach kPresetIdSpaceEnd, which means that
// no id is left to hand out.
constexpr std::uint64_t kMaxPresetId = kPresetIdSpaceEnd - 1;

// The order matches the case numbers in library_wire_from_value; change both together.
constexpr std::string_view kLibraryFields[] = {"version", "next_id", "items"};
constexpr json::FieldRule kLibraryRules[] = {json::FieldRule::required, json::FieldRule::required,
                                             json::FieldRule::required};
constexpr json::RecordShape kLibraryShape{"LibraryWire", kLibraryFields, kLibraryRules};

// The order matches the case numbers in read_preset, where parameters falls to the default case.
constexpr std::string_view kPresetFields[] = {"id", "name", "owner", "tool_id", "parameters"};
constexpr json::FieldRule kPresetRules[] = {json::FieldRule::required, json::FieldRule::required,
                                            json::FieldRule::required, json::FieldRule::required,
                                            json::FieldRule::required};
constexpr json::RecordShape kPresetShape{"UserPreset", kPresetFields, kPresetRules};

// A stored preset has to carry all of these, even where a value equals the default.
constexpr std::string_view kRequiredParameters[] = {
    "radius",         "opacity",        "hardness", "stabilizer",      "pressure_size", "pressure_opacity",
    "pressure_gamma", "minimum_radius", "spacing",  "minimum_opacity", "flow",          "opacity_mode",
};
// These may be absent, and the default brush's value then stands. A new parameter has to be named
// in one of the two lists, or read_preset_parameters refuses presets that contain it.
constexpr std::string_view kOptionalParameters[] = {
    "tip_shape",     "tip_roundness", "tip_angle", "tip_bitmap", "texture",    "texture_scale",  "texture_depth",
    "variation",     "adaptive_stabilizer", "symmetry", "symmetry_x", "symmetry_y", "pressure_curve",
};

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool read_preset(const json::Value& value, UserPreset& preset, json::Error& error) {
  if (!value.is_object())
    return json::tree::fail(error, json::invalid_type_fault(json::found_name(value), json::record_expectation("UserPreset")));
  return json::tree::read_record(value, kPresetShape, error, [&](std::size_t field, const json::Value& member) {
    switch (field) {
      case 0: return json::tree::read_unsigned(member, preset.id, json::kU64, error);
      case 1: return json::tree::read_string(member, preset.name, error);
      case 2: return json::tree::read_string(member, preset.owner, error);
      case 3: return json::tree::read_string(member, preset.tool_id, error);
      default: {
        auto parameters = read_preset_parameters(member);
        // The parameters fail with plain text, which is stored in `error` so that the callers
        // handle one kind of failure.
        if (!parameters) return json::tree::fail(error, std::move(parameters).error());
        preset.parameters = std::move(parameters).value();
        return true;
      }
    }
  });
}

// Presets are appended as they are read, so after a failure the vector holds those before the
// faulty one. Both callers then drop it.
bool read_presets(const json::Value& value, std::vector<UserPreset>& presets, json::Error& error) {
  return json::tree::read_list(value, error, [&](const json::Value& element) {
    UserPreset preset;
    if (!read_preset(element, preset, error)) return false;
    presets.push_back(std::move(preset));
    return true;
  });
}

}  // namespace

Result<void, std::string> validate_user_preset(const UserPreset& preset) {
  if (preset.id < 1 || preset.id > kMaxPresetId)
    return fail(std::string("Brush preset IDs must be positive 32-bit identities"));
  // The limit counts bytes, not characters: 200 characters of three bytes each make 600 and are
  // refused.
  if (is_blank_text(preset.name) || preset.name.size() > kMaxNameBytes || has_control_code_point(preset.name))
    return fail(std::string("Brush preset names require 1 to 512 UTF-8 bytes without controls"));
  if (!is_lowercase_identifier(preset.owner, kMaxContributionIdBytes) ||
      !is_lowercase_identifier(preset.tool_id, kMaxContributionIdBytes))
    return fail(std::string("Brush preset owner and tool_id must be exact bounded contribution identifiers"));
  // The checked value itself is not needed; only its success counts. The parameters come last,
  // after the simpler tests.
  auto checked = plugins::checked_preset_parameters_value(preset.parameters);
  if (!checked) return fail(std::move(checked).error());
  return {};
}

Result<void, std::string> validate_preset_library(const LibraryWire& library) {
  // next_id may equal kPresetIdSpaceEnd here: such a library is valid but can take no further
  // preset.
  if (library.version != 1 || library.next_id < 1 || library.next_id > kPresetIdSpaceEnd ||
      library.items.size() > kMaxBrushPresets)
    return fail(std::string("Unsupported brush preset library version, count or allocator"));
  std::uint64_t previous = 0;
  for (const UserPreset& preset : library.items) {
    TAVELU_TRY(validate_user_preset(preset));
    // Strictly rising ids give order and uniqueness in one comparison. Ids 2, 5 pass with next_id
    // 6 but fail with next_id 5, since the next preset added would then repeat an id.
    if (preset.id <= previous || preset.id >= library.next_id)
      return fail(std::string("Brush preset IDs must be sorted, unique and below next_id"));
    previous = preset.id;
  }
  return {};
}

Result<std::uint64_t, std::string> add_user_preset(LibraryWire& library, std::string name, std::string owner,
                                                   std::string tool_id, engine::PresetParameters parameters) {
  // The whole library is checked first because append_user_preset looks only at the room left and
  // at the new preset.
  TAVELU_TRY(validate_preset_library(library));
  return append_user_preset(library, std::move(name), std::move(owner), std::move(tool_id), std::move(parameters));
}

// Expects a library that is already valid, since the presets in it are not checked again. On a
// refusal the library is unchanged.
Result<std::uint64_t, std::string> append_user_preset(LibraryWire& library, std::string name, std::string owner,
                                                      std::string tool_id, engine::PresetParameters parameters) {
  if (library.items.size() >= kMaxBrushPresets || library.next_id > kMaxPresetId)
    return fail(std::string("Brush preset count or identity limit reached"));
  auto preset = new_user_preset(library.next_id, std::move(name), std::move(owner), std::move(tool_id),
                                std::move(parameters));
  if (!preset) return fail(std::move(preset).error());
  // next_id is above the ids already in the list, so appending at the end keeps the order.
  library.items.push_back(std::move(preset).value());
  // Returns the id just used and then moves on: with next_id 7 the new preset gets 7, the caller
  // receives 7, and 8 is stored.
  return library.next_id++;
}

Result<bool, std::string> remove_user_preset(LibraryWire& library, std::uint64_t id) {
  const auto found =
      std::find_if(library.items.begin(), library.items.end(), [id](const UserPreset& preset) { return preset.id == id; });
  // An unknown id is an answer of false, not a failure.
  if (found == library.items.end()) return false;
  // next_id stays as it is, so a removed id is not handed out again. Removing 3 from 1, 3, 5 with
  // next_id 6 leaves 1, 5, and the next preset added gets 6.
  library.items.erase(found);
  TAVELU_TRY(validate_preset_library(library));
  return true;
}

Result<engine::PresetParameters, std::string> snapshot_brush_as_preset(const engine::Parameters& brush) {
  // The assignment takes only the preset part of the brush, so the colours are left out before the
  // check.
  engine::PresetParameters parameters = brush;
  auto checked = plugins::checked_preset_parameters_value(parameters);
  if (!checked) return fail(std::move(checked).error());
  return parameters;
}

// Runs before the record is read, so an overlong list is refused before a UserPreset is built from
// it. Exactly 128 items pass.
Result<void, std::string> check_preset_count(const json::Value& value) {
  // A value that is not an object is not searched; the test below refuses it before the iterator
  // is looked at.
  const auto items = value.is_object() ? value.find("items") : value.end();
  if (!value.is_object() || items == value.end() || !items->is_array())
    return fail(std::string("Brush presets require an items array"));
  if (items->size() > kMaxBrushPresets) return fail(std::string("Brush preset count exceeds 128"));
  return {};
}

Result<LibraryWire, std::string> library_wire_from_value(const json::Value& value) {
  TAVELU_TRY(check_preset_count(value));
  LibraryWire library;
  json::Error error;
  const bool ok =
      json::tree::read_record(value, kLibraryShape, error, [&](std::size_t field, const json::Value& member) {
        // Declared outside the switch because a case label may not jump past an initialised
        // variable in the same scope.
        std::uint64_t version = 0;
        switch (field) {
          case 0:
            if (!json::tree::read_unsigned(member, version, json::kU32, error)) return false;
            library.version = static_cast<std::uint32_t>(version);
            return true;
          case 1: return json::tree::read_unsigned(member, library.next_id, json::kU64, error);
          default: return read_presets(member, library.items, error);
        }
      });
  if (!ok) return read_failure(error);
  // Has to wait until the record is complete: ids are compared with next_id, which may come after
  // the items in the input.
  TAVELU_TRY(validate_preset_library(library));
  return library;
}

// Parameters are checked while they are read, but the count, the ids and the names are left to the
// caller.
Result<std::vector<UserPreset>, std::string> user_presets_from_value(const json::Value& value) {
  std::vector<UserPreset> presets;
  json::Error error;
  if (!read_presets(value, presets, error)) return read_failure(error);
  return presets;
}

Result<engine::PresetParameters, std::string> read_preset_parameters(const json::Value& value) {
  if (!value.is_object()) return fail(std::string("Preset parameters must be a complete object"));
  // Tested here because the default brush would otherwise fill the gap: an object with eleven of
  // the twelve required keys is refused rather than completed.
  const bool complete = std::all_of(std::begin(kRequiredParameters), std::end(kRequiredParameters),
                                    [&value](std::string_view name) { return value.contains(name); });
  // A key in neither list, such as a colour, refuses the whole object instead of being skipped.
  const bool known = std::all_of(value.items().begin(), value.items().end(), [](const auto& member) {
    return contains(kRequiredParameters, member.key()) || contains(kOptionalParameters, member.key());
  });
  if (!complete || !known)
    return fail(std::string("Preset parameters require every scalar/dynamics field and no color or unknown fields"));
  auto applied = plugins::apply_brush_parameter_arguments(engine::default_brush_parameters(), value);
  if (!applied) return fail(applied.error().code + ": " + applied.error().message);
  // The colours stay behind; the tip is shared, not copied.
  return static_cast<const engine::PresetParameters&>(applied.value());
}

Result<UserPreset, std::string> new_user_preset(std::uint64_t id, std::string name, std::string owner,
                                                std::string tool_id, engine::PresetParameters parameters) {
  // The braces fill the members by position. owner and tool_id are both strings, so swapping them
  // would still compile.
  UserPreset preset{id, std::move(name), std::move(owner), std::move(tool_id), std::move(parameters)};
  TAVELU_TRY(validate_user_preset(preset));
  return preset;
}

// Writes the members in the order of kPresetFields. The chain stops at the first refused token,
// and the caller takes the reason from the emitter.
bool serialize_user_preset(json::TextEmitter<json::StringSink>& e, const UserPreset& preset) {
  return e.begin_object() && e.key("id") && e.unsigned_integer(preset.id) && e.key("name") &&
         e.string(preset.name) && e.key("owner") && e.string(preset.owner) && e.key("tool_id") &&
         e.string(preset.tool_id) && e.key("parameters") && engine::form_of<engine::PresetParameters>.write(e, preset.parameters) &&
         e.end_object();
}

// Goes through text so that presets are written by the same function as in bundles, then parses
// that text into the value tree. The library is not validated here.
Result<json::Value, std::string> serialize_preset_library(const LibraryWire& library) {
  std::string text;
  json::StringSink sink{text};
  json::TextEmitter emitter(sink);
  bool ok = emitter.begin_object() && emitter.key("version") && emitter.unsigned_integer(library.version) &&
            emitter.key("next_id") && emitter.unsigned_integer(library.next_id) && emitter.key("items") &&
            emitter.begin_array();
  for (const UserPreset& preset : library.items) ok = ok && serialize_user_preset(emitter, preset);
  ok = ok && emitter.end_array() && emitter.end_object();
  if (!ok) return fail(emitter.error().message());
  auto value = json::parse(text);
  if (!value) return fail(value.error().message());
  return std::move(value).value();
}

}  // namespace tavelu::configuration
