#pragma once
// The commands queued by shortcuts, menus and panels, run twice per frame
// by the desktop command processor, close questions among them in order.

namespace tavelu::desktop {

struct App;

void run_queued_commands(App& app);

}  // namespace tavelu::desktop
