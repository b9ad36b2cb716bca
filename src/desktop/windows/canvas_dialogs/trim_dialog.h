#pragma once
// The Trim dialog: uniform borders (pixels at or below an alpha, or
// matching a corner colour) removed from the chosen sides. Asks
// "canvas.trim_bounds" and the crop plan whenever its choices change;
// "canvas.trim" applies.

#include "common/json/json.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

struct App;

inline constexpr const char* no_trim_side_text = tr_key("Choose at least one side to trim");

void open_trim_dialog(App& app);
CanvasGeometryDialogState make_trim_dialog(const application::PaintingSession& session);

json::Value trim_arguments(const TrimDialogState& state);
// Asks the bounds and the plan when the arguments changed since the last
// request; true when a request was made.
bool update_trim_request(App& app, CanvasGeometryDialogState& record);
bool trim_applicable(const TrimDialogState& state, bool changed, bool idle);

// Apply: "canvas.trim" (Apply is reachable only while `trim_applicable`);
// true when it succeeded, else the error text says why.
bool apply_trim(App& app, CanvasGeometryDialogState& record);

void run_trim_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep);

}  // namespace tavelu::desktop
