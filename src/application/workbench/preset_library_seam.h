#pragma once
// FIXME: stands in for the brush preset library's replacement check and
// install, until the preset actions land: the settings update calls these
// for the session's own settings file.

#include <filesystem>

#include "common/result.h"
#include "configuration/settings.h"

namespace tavelu::application {

struct PaintingSession;

// The session's settings file: the path it is bound to (compared component
// by component), or any path while it is bound to none.
bool is_active_settings_file(const PaintingSession& session, const std::filesystem::path& path);

// "preset_profile" for settings of another file than the bound one,
// "stroke_active" during a contact.
Status check_preset_library_replacement(const PaintingSession& session, const configuration::Settings& settings);
// After the check: binds the session to the settings' file when it is bound
// to none.
void install_preset_library(PaintingSession& session, const configuration::Settings& settings);

}  // namespace tavelu::application
