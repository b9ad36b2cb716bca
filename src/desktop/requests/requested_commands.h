#pragma once
// The desktop commands a "command" request hands over, run at once. The
// command runner of the desktop performs all of them when it lands; until
// then the commands that requests need are performed here and the others
// are dropped, so none waits in the queue holding the canvas.

namespace tavelu::desktop {

struct App;

void process_desktop_commands(App& app);

}  // namespace tavelu::desktop
