/*
 * Guards the session's preset library against stale or conflicting changes. Replacement has two
 * parts: a check that leaves the session alone, and an installation that runs this check itself
 * before it changes library, token or path. The event carries the token and path as they stand
 * when it is pushed, so it belongs after the change.
 */
#include "application/brush/preset_library.h"

#include <algorithm>

#include "application/brush/brush_contact.h"
#include "application/session/painting_session.h"
#include "common/utf8.h"

namespace tavelu::application {

Status check_expected_library_token(std::uint64_t token, const json::Value& args) {
  if (!args.is_object()) return {};
  const auto expected = args.find("expected_library_token");
  if (expected == args.end()) return {};
  // Comparing as doubles lets 7 and 7.0 both match token 7, while the text "7" fails the kind test
  // before get runs.
  if (!expected->is_number() || expected->get<double>() != static_cast<double>(token))
    return fail(new_action_error("preset_library_changed",
                                 "The preset library changed; refresh the library before retrying"));
  return {};
}

Status check_presentation_queue_room(const PaintingSession& session) {
  if (session.client_name == desktop_client && session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  return {};
}

Result<const configuration::UserPreset*> find_user_preset(const configuration::LibraryWire& library,
                                                          std::uint64_t id) {
  const auto found = std::find_if(library.items.begin(), library.items.end(),
                                  [id](const configuration::UserPreset& preset) { return preset.id == id; });
  if (found == library.items.end()) return fail(new_action_error("unknown_preset", "The user preset does not exist"));
  // The pointer leads into library.items and goes stale when that vector is changed or replaced.
  return &*found;
}

Status check_preset_library_replacement(const PaintingSession& session, const configuration::Settings& settings) {
  const configuration::LibraryWire& candidate = settings.brush_presets;
  if (auto valid = configuration::validate_preset_library(candidate); !valid)
    return fail(make_action_error("brush_presets", std::move(valid).error()));
  const PresetLibraryState& presets = session.presets;
  if (presets.active_settings_path && settings.path != *presets.active_settings_path)
    return fail(new_action_error("preset_profile", "Preset data belongs to a different active settings path"));
  // With a session next_id of 12, a profile at 9 would hand out 9, 10 and 11 a second time.
  if (candidate.next_id < presets.library.next_id)
    return fail(new_action_error("preset_library_changed",
                                 "The replacement profile would reuse committed preset IDs; restart to load a "
                                 "replacement identity space"));
  // An equal library passes here, ahead of the idle and token tests, so reloading an unchanged
  // profile works during a stroke and at the token limit.
  if (candidate == presets.library) return {};
  if (!brush_session_idle(session))
    return fail(new_action_error("stroke_active", "Finish the current contact before changing the preset library"));
  // Refusing at the limit keeps the increment in replace_preset_library from passing it.
  if (presets.token >= max_library_token)
    return fail(new_action_error("preset_library_limit", "Preset library token limit reached"));
  return {};
}

Status replace_preset_library(PaintingSession& session, const configuration::Settings& settings) {
  TAVELU_TRY(check_preset_library_replacement(session, settings));
  PresetLibraryState& presets = session.presets;
  // The token stays put for an equal library, so tokens that callers already hold remain valid.
  if (settings.brush_presets != presets.library) {
    ++presets.token;
    presets.library = settings.brush_presets;
  }
  // Bound once; from then on the check refuses settings from another path.
  if (!presets.active_settings_path) presets.active_settings_path = settings.path;
  return {};
}

json::Value active_settings_path_value(const PaintingSession& session) {
  const auto& path = session.presets.active_settings_path;
  if (!path) return nullptr;
  return lossy_utf8(path->string());
}

void push_presets_changed_event(PaintingSession& session) {
  if (session.client_name != desktop_client) return;
  // This push does not test the queue's capacity; check_presentation_queue_room does that and has
  // to run beforehand.
  session.presentation.push_unbounded(json::Value{{"id", "brush.presets.changed"},
                                                  {"library_token", session.presets.token},
                                                  {"value", active_settings_path_value(session)}});
}

}  // namespace tavelu::application
