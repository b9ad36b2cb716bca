#pragma once
// Values the canvas state embeds that other parts of the program describe:
// the group tree, the raster masks, and the movement options in force.
//
// They stand in for those parts' own writers until they land; each gives
// the least the canvas state needs, and where the form is simple it is
// written in full.

#include <cstdint>

#include "common/json/json.h"
#include "configuration/movement_preferences.h"
#include "engine/document/document.h"

namespace tavelu::application {

struct PaintingSession;

// The group tree's state object; empty until the group actions write it.
json::Value build_group_tree_json(const engine::Document& document);

// {version, items, target, width, height, next_id, capabilities, limits}.
json::Value build_raster_mask_json(const engine::Document& document);

// The movement options in force: the session's "movement.options" state
// when it reads with valid steps, else the settings' defaults.
configuration::MovementPreferences current_movement_options(const PaintingSession& session);

}  // namespace tavelu::application
