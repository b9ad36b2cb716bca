// settings.read and settings.update: a settings file read in the form the
// settings writer gives it, and sections merged into a file, checked whole
// before anything is written.
#include <filesystem>
#include <string>
#include <utility>

#include "application/brush/preset_library.h"
#include "application/session/painting_session.h"
#include "application/workbench/presentation.h"
#include "application/workbench/sampling_state.h"
#include "application/workbench/workbench_actions.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "configuration/movement_preferences.h"
#include "configuration/settings.h"
#include "configuration/settings_recovery.h"
#include "platform/path_kind.h"

namespace tavelu::application {

namespace {

constexpr std::string_view merged_sections[] = {"ui",        "keybindings", "painting", "brush_presets",
                                                "selection", "plugins",     "movement", "new_canvas"};
constexpr std::string_view movement_options_entry = "movement.options";

ActionError settings_error(std::string message) { return make_action_error("settings", std::move(message)); }

// The settings at path (the defaults where nothing is found) as the JSON
// object the settings writer produces.
Result<json::Value> settings_document(const std::filesystem::path& path) {
  auto settings = configuration::load_settings_file(path);
  if (!settings.ok()) return fail(settings_error(settings.error().text()));
  auto text = configuration::settings_to_json_text(*settings);
  if (!text.ok()) return fail(settings_error(std::move(text).error()));
  auto value = json::parse(*text);
  if (!value.ok()) return fail(action_error_from_json_error(std::move(value).error()));
  return std::move(value).value();
}

// One level deep: each member of a non-empty section object of the
// arguments replaces or joins the document's member of that name.
Status merge_sections(json::Value& document, const json::Value& args) {
  for (std::string_view name : merged_sections) {
    const auto given = args.find(name);
    if (given == args.end() || !given->is_object() || given->empty()) continue;
    const std::string key(name);
    json::Value& section = document[key];
    if (section.is_null()) section = json::Value::object();
    if (!section.is_object())
      return fail(invalid_arguments_error("The settings section " + key + " is not an object to merge into"));
    for (auto member = given->begin(); member != given->end(); ++member) section[member.key()] = member.value();
  }
  return {};
}

// A settings update writes a new file or replaces a settings file (one that
// loads, or one that did not and is kept beside it as ".broken"), never
// through a symbolic link and never over a file of another kind.
Status check_settings_target(const std::filesystem::path& path) {
  switch (platform::path_kind_no_follow(path)) {
    case platform::PathKind::missing: return {};
    case platform::PathKind::symbolic_link:
      return fail(invalid_arguments_error("Settings paths must not name a symbolic link"));
    case platform::PathKind::regular_file:
      if (configuration::load_settings_file(path).ok() || configuration::settings_file_is_kept(path)) return {};
      break;
    default: break;
  }
  return fail(invalid_arguments_error("A settings update replaces only a settings file"));
}

}  // namespace

void apply_movement_settings(PaintingSession& session, const configuration::MovementPreferences& preferences) {
  json::Value state = json::Value::object();
  const auto entry = session.state_entries.find(movement_options_entry);
  if (entry != session.state_entries.end()) state[std::string(movement_options_entry)] = entry->second;
  configuration::store_movement_options(session.movement_defaults, state, preferences);
  if (!state.contains(movement_options_entry)) session.state_entries.erase(std::string(movement_options_entry));
}

Result<json::Value> read_settings_action(PaintingSession&, const json::Value& args) {
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  return settings_document(*path);
}

Result<json::Value> update_settings_action(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_presentation_room(session));
  auto path_read = read_path_argument(args);
  if (!path_read.ok()) return fail(std::move(path_read).error());
  const std::filesystem::path path = std::move(path_read).value();
  const std::string& path_text = args["path"].get_ref<const std::string&>();

  json::Value document;
  if (const auto given = args.find("document"); given != args.end()) {
    document = *given;
  } else {
    auto loaded = settings_document(path);
    if (!loaded.ok()) return fail(std::move(loaded).error());
    document = std::move(loaded).value();
  }
  TAVELU_TRY(merge_sections(document, args));
  auto text = json::to_text(document);
  if (!text.ok()) return fail(settings_error(text.error().message()));
  auto parsed = configuration::parse_settings_json(*text, path);
  if (!parsed.ok()) return fail(settings_error(parsed.error().text()));
  configuration::Settings settings = std::move(parsed).value();

  // Every refusal comes before the file is written, so a refused update
  // leaves the file and the session as they were.
  const auto& bound = session.presets.active_settings_path;
  // Paths compared component by component, as the preset check compares them.
  const bool active = !bound || *bound == path;
  if (active) TAVELU_TRY(check_preset_library_replacement(session, settings));
  TAVELU_TRY(check_settings_target(path));
  auto bytes = configuration::settings_to_json_text(settings);
  if (!bytes.ok()) return fail(settings_error(std::move(bytes).error()));
  auto written = configuration::write_json_file_atomically(path, *bytes);
  if (!written.ok()) return fail(settings_error(std::move(written).error()));

  const bool selection_changed = settings.selection != session.selection_defaults;
  if (active) {
    TAVELU_TRY(replace_preset_library(session, settings));
    apply_selection_sampling_settings(session, settings.selection);
    apply_movement_settings(session, settings.movement);
  }
  push_presentation_request(
      session, json::Value{{"id", "settings.reload"}, {"value", path_text}, {"selection_changed", selection_changed}});
  return json::Value{{"path", path_text}};
}

}  // namespace tavelu::application
