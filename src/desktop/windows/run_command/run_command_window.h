#pragma once
// The Run Command window in the frame: opened prefilled for one action
// (by the Tools panel's launches and the catalog commands), drawn while
// open, its Run carried out through the executor with the pinned revision,
// and closed by Escape or the close button.

#include "desktop/windows/run_command/action_form_request.h"

namespace tavelu::desktop {

struct App;

// Replaces any open Run Command window: the catalog gives the title, owner
// and pixel access; the arguments start as given (an object schema's
// required properties are filled from their defaults when drawn).
void open_action_form_window(App& app, ActionFormRequest request);

// The frame's Run Command step; `escape` is whether this frame's Escape
// press belongs to the window.
void show_run_command_window(App& app, bool escape);

// Runs the open window's action as Run does.
void run_open_command(App& app);

}  // namespace tavelu::desktop
