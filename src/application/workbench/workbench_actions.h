#pragma once
// The workbench operations: the generic presentation request (ui.dispatch),
// the selection display toggles, the workspace screenshot request, and
// reading and updating a settings file. Headless callers get the state the
// desktop tools read, or a refusal that names the headless action to use;
// the desktop gets its requests queued.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "configuration/movement_preferences.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_workbench_action(PaintingSession& session, Operation operation, const json::Value& args);

// The checks of a dispatch that read no document, in the handler's order.
Status check_dispatch_arguments(const PaintingSession& session, const json::Value& args);
// The planning-time reader of the workbench operations.
Status read_workbench_arguments(const PaintingSession& session, Operation operation, const json::Value& args);

// settings.read and settings.update (settings_actions.cpp).
Result<json::Value> read_settings_action(PaintingSession& session, const json::Value& args);
Result<json::Value> update_settings_action(PaintingSession& session, const json::Value& args);
// New movement settings replace the session's defaults and drop the
// "movement.options" override; the same values again change nothing.
void apply_movement_settings(PaintingSession& session, const configuration::MovementPreferences& preferences);

}  // namespace tavelu::application
