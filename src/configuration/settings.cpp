/*
 * Turns settings.json text into a Settings value and back. Loading checks size, encoding, syntax
 * and version, then reads the sections in a fixed order and stops at the first failure. Saving
 * checks the values again, lays them over the root object kept from the last parse, renders the
 * text and replaces the file. That root links the two directions: it carries members that no
 * section reader knows.
 */
#include "configuration/settings.h"

#include <system_error>

#include "common/json/indented_writer.h"
#include "common/utf8.h"
#include "configuration/keybindings.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"

namespace tavelu::configuration {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTooLarge = "settings.json exceeds 1 MB";

// A section as its reader gets it: an absent one reads as an empty object.
const json::Value& section(const json::Value& root, const char* key) {
  // Static because a reference to it is returned and must outlive the call. A member that is
  // present but null is not replaced by it and goes to the section's reader as null.
  static const json::Value empty = json::Value::object();
  const auto member = root.find(key);
  return member == root.end() ? empty : *member;
}

// Puts the section's name before a reader's message and passes a success through untouched. It
// wraps the selection, movement and new_canvas readers; the other sections' messages are returned
// as they come.
template <typename T>
Result<T, std::string> prefixed(Result<T, std::string> read, std::string_view prefix) {
  if (read) return read;
  return fail(std::string(prefix) + std::move(read).error());
}

}  // namespace

std::span<const std::string> disabled_plugin_ids(const Settings& settings) { return settings.plugins.disabled; }

Settings default_settings(const std::filesystem::path& path) {
  Settings settings;
  settings.new_canvas = default_canvas_presets();
  settings.keybindings = default_keymap();
  settings.path = path;
  // The root holds just the version here; settings_to_value adds the sections when the settings
  // are written.
  settings.root = json::Value::object();
  settings.root["version"] = 1u;
  return settings;
}

Result<Settings, ComposedText> load_settings_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || status.type() == std::filesystem::file_type::not_found) return default_settings(path);
  // One byte more than the limit tells an oversized file without reading it whole.
  auto bytes = platform::read_file_prefix(path, kMaxSettingsBytes + 1);
  if (!bytes) return fail(std::move(bytes).error().text);
  if (bytes->size() > kMaxSettingsBytes) return fail(std::string(kTooLarge));
  if (!is_valid_utf8(bytes.value())) return fail(std::string(platform::not_utf8_text_fault));
  return parse_settings_json(bytes.value(), path);
}

Result<Settings, ComposedText> parse_settings_json(std::string_view text, const std::filesystem::path& path) {
  // Repeated from load_settings_file because this function can also be called with text that did
  // not come from a file.
  if (text.size() > kMaxSettingsBytes) return fail(std::string(kTooLarge));
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  auto parsed = json::parse(text);
  if (!parsed) return fail(parsed.error().message());
  json::Value root = std::move(parsed).value();
  if (!root.is_object()) return fail(std::string("settings.json must contain a root object"));
  // A file without a version is accepted. One that is present must be an unsigned number equal to
  // 1, so the string "1" is refused like the number 2.
  if (const auto version = root.find("version");
      version != root.end() && !(version->is_number_unsigned() && version->get<std::uint64_t>() == 1))
    return fail(std::string("Unsupported settings.json version"));

  Settings settings;
  settings.path = path;

  auto ui = appearance_from_value(section(root, "ui"));
  if (!ui) return fail(std::move(ui).error());
  TAVELU_TRY(validate_appearance(ui.value()));
  settings.ui = std::move(ui).value();

  const json::Value& painting_section = section(root, "painting");
  // The schema check sees the raw section before the reader merges it with the defaults.
  TAVELU_TRY(check_painting_schema(painting_section));
  auto painting = painting_preferences_from_value(painting_section);
  if (!painting) return fail(std::move(painting).error());
  TAVELU_TRY(validate_painting_defaults(painting.value()));
  settings.painting = std::move(painting).value();

  // This section does not go through section(): when it is absent, the library keeps its default
  // state and the wire reader is not called.
  if (const auto presets = root.find("brush_presets"); presets != root.end()) {
    auto library = library_wire_from_value(*presets);
    if (!library) return fail(std::move(library).error());
    settings.brush_presets = std::move(library).value();
  }

  auto plugins = plugin_preferences_from_value(section(root, "plugins"));
  if (!plugins) return fail(std::move(plugins).error());
  TAVELU_TRY(validate_plugin_preferences(plugins->disabled));
  settings.plugins = std::move(plugins).value();

  auto selection = prefixed(selection_sampling_from_value(section(root, "selection")), "selection: ");
  if (!selection) return fail(std::move(selection).error());
  settings.selection = selection.value();

  auto movement = prefixed(movement_preferences_from_value(section(root, "movement")), "movement: ");
  if (!movement) return fail(std::move(movement).error());
  TAVELU_TRY(validate_movement_steps(movement->step, movement->large_step));
  settings.movement = movement.value();

  auto new_canvas = prefixed(new_canvas_preferences_from_value(section(root, "new_canvas")), "new_canvas: ");
  if (!new_canvas) return fail(std::move(new_canvas).error());
  TAVELU_TRY(validate_canvas_presets(new_canvas.value()));
  settings.new_canvas = std::move(new_canvas).value();

  // The keybindings go through their own document and reader.
  json::Value document = json::Value::object();
  // read_keybindings takes text of a whole document, so the section is wrapped and rendered again.
  // With no section in the file it gets an empty object under "keybindings" beside the version.
  document["keybindings"] = section(root, "keybindings");
  document["version"] = 1u;
  auto document_text = json::to_text(document);
  if (!document_text) return fail(document_text.error().message());
  auto keymap = read_keybindings(document_text.value());
  if (!keymap) return fail(std::move(keymap).error());
  settings.keybindings = std::move(keymap).value();

  // The root is moved last because section() returns references into it, and painting_section is
  // one of them. Moving it earlier would empty what the readers look at.
  settings.root = std::move(root);
  return settings;
}

Result<json::Value, std::string> settings_to_value(const Settings& settings) {
  // The values may have changed in memory since they were read, so the checks run again before
  // anything is built. Selection needs none: every value its three fields can hold is valid.
  TAVELU_TRY(validate_appearance(settings.ui));
  if (auto keymap = validate_keymap(settings.keybindings); !keymap) return fail(keymap.error().text());
  TAVELU_TRY(validate_painting_defaults(settings.painting));
  TAVELU_TRY(validate_preset_library(settings.brush_presets));
  TAVELU_TRY(validate_plugin_preferences(settings.plugins.disabled));
  TAVELU_TRY(validate_movement_steps(settings.movement.step, settings.movement.large_step));
  TAVELU_TRY(validate_canvas_presets(settings.new_canvas));

  // Works on a copy of the old root, so the assignments below replace whole sections and leave
  // other members alone. A Settings built without a root starts from an empty object.
  json::Value value = settings.root.is_object() ? settings.root : json::Value::object();
  value["version"] = 1u;
  value["movement"] = movement_preferences_to_json(settings.movement);
  value["new_canvas"] = new_canvas_preferences_to_value(settings.new_canvas);
  value["selection"] = selection_sampling_to_json(settings.selection);
  auto painting = painting_preferences_to_value(settings.painting);
  if (!painting) return fail(std::move(painting).error());
  value["painting"] = std::move(painting).value();
  // An empty library is written only over an existing member. A file that had none does not gain
  // one, and a library the user has emptied still replaces the presets stored before.
  if (!settings.brush_presets.is_empty_default() || value.contains("brush_presets")) {
    auto library = serialize_preset_library(settings.brush_presets);
    if (!library) return fail(std::move(library).error());
    value["brush_presets"] = std::move(library).value();
  }
  value["plugins"] = plugin_preferences_to_value(settings.plugins);
  value["ui"] = appearance_to_value(settings.ui);

  // write_keybindings renders a complete document, so it is parsed again and just its
  // "keybindings" member is taken; the version was set above.
  auto document = json::parse(write_keybindings(settings.keybindings));
  if (!document) return fail(document.error().message());
  const auto bindings = document->find("keybindings");
  value["keybindings"] = bindings == document->end() ? json::Value() : std::move(*bindings);
  return value;
}

Result<std::string, std::string> settings_to_json_text(const Settings& settings) {
  auto value = settings_to_value(settings);
  if (!value) return fail(std::move(value).error());
  std::string text;
  if (auto written = json::write_indented(value.value(), text); !written) return fail(written.error().message());
  // Leaves one byte for the line feed: 1048575 bytes of text become 1048576, which loading still
  // accepts, while 1048576 bytes fail here.
  if (text.size() > kMaxSettingsBytes - 1) return fail(std::string(kTooLarge));
  text.push_back('\n');
  return text;
}

Result<void, std::string> write_json_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  // Replaces the last extension, so "settings.json" gives "settings.json.tmp" in the same folder.
  temporary.replace_extension("json.tmp");
  auto written = platform::write_file_atomically(path, bytes, temporary);
  if (!written) return fail(std::move(written).error().text);
  return {};
}

Result<void, std::string> save_settings(const Settings& settings) {
  auto text = settings_to_json_text(settings);
  if (!text) return fail(std::move(text).error());
  return write_json_file_atomically(settings.path, text.value());
}

}  // namespace tavelu::configuration
