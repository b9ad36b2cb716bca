#pragma once
// The session's preset library as the preset operations, the preview and the
// settings reloads meet it: the optimistic token check, the room in the
// desktop's presentation queue, the lookup of one preset, the replacement by
// a freshly loaded settings profile, and the event that tells the desktop.

#include <cstdint>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "configuration/brush_presets.h"
#include "configuration/settings.h"

namespace tavelu::application {

struct PaintingSession;

// An "expected_library_token" member, when there is one, must be a number
// equal to the token ("preset_library_changed").
Status check_expected_library_token(std::uint64_t token, const json::Value& args);
// In the desktop session, room below 128 waiting requests.
Status check_presentation_queue_room(const PaintingSession& session);

// "unknown_preset" for an id the library does not hold.
Result<const configuration::UserPreset*> find_user_preset(const configuration::LibraryWire& library,
                                                          std::uint64_t id);

// Whether the loaded settings' library may replace the session's: valid, of
// the session's settings file, not reusing committed ids, and (when it
// changes anything) an idle session and a token below its limit.
Status check_preset_library_replacement(const PaintingSession& session, const configuration::Settings& settings);
// The check, then the library installed (the token one more when it
// changed) and the settings path bound if none was.
Status replace_preset_library(PaintingSession& session, const configuration::Settings& settings);

// The active settings path as text, or null.
json::Value active_settings_path_value(const PaintingSession& session);
// "brush.presets.changed" for the desktop; nothing in other sessions.
void push_presets_changed_event(PaintingSession& session);

}  // namespace tavelu::application
