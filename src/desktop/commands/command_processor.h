#pragma once
// The desktop command queue drained once per frame (and again for a
// command a request hands over): each command passes the Liquify dialog's
// claim, the cancel cascade of open windows, the decision about the canvas
// contact and the mirror through the catalog before its own effect.

namespace tavelu::desktop {

struct App;

void process_desktop_commands(App& app);

}  // namespace tavelu::desktop
