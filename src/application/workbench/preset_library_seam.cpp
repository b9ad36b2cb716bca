/*
 * Ties a session's preset library to one settings file: the first install fixes the path, and a
 * replacement from another path is refused.
 */
#include "application/workbench/preset_library_seam.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

// Until a path is fixed, any file counts as the active one. Paths compare by spelling, so "a/./b"
// and "a/b" differ.
bool is_active_settings_file(const PaintingSession& session, const std::filesystem::path& path) {
  return !session.active_settings_path || *session.active_settings_path == path;
}

Status check_preset_library_replacement(const PaintingSession& session, const configuration::Settings& settings) {
  if (session.active_settings_path && *session.active_settings_path != settings.path)
    return fail(new_action_error("preset_profile", "Preset data belongs to a different active settings path"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before changing the preset library"));
  return {};
}

void install_preset_library(PaintingSession& session, const configuration::Settings& settings) {
  // An already fixed path is kept.
  if (!session.active_settings_path) session.active_settings_path = settings.path;
}

}  // namespace tavelu::application
