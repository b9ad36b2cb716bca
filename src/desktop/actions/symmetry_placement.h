#pragma once
// The start of an on-canvas placement of the brush's symmetry axes, asked
// for by brush.symmetry.place for one document state.

#include "common/json/json.h"

namespace tavelu::desktop {

struct App;

// The canvas paints with an idle brush or eraser and no gesture, dialog or
// contact is under way. The canvas's own gesture fields are not in the App
// yet; those it has are checked.
bool canvas_idle_for_placement(const App& app);

// Starts the placement when the request names the current document state
// and the canvas is idle; otherwise says what to do on the status line.
void start_symmetry_placement(App& app, const json::Value& request);

}  // namespace tavelu::desktop
