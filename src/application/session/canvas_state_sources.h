#pragma once
// The movement options in force, as the canvas state shows them and
// movement and transform requests take them by default.

#include <cstdint>

#include "common/json/json.h"
#include "configuration/movement_preferences.h"
#include "engine/document/document.h"

namespace tavelu::application {

struct PaintingSession;

// The movement options in force: the session's "movement.options" state
// when it reads with valid steps, else the settings' defaults.
configuration::MovementPreferences current_movement_options(const PaintingSession& session);

}  // namespace tavelu::application
