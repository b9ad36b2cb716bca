#pragma once
// What actions left for the desktop in the presentation queue, served once
// per frame before the shortcuts, and the commands queued by shortcuts,
// menus and panels, run twice per frame. So far the requests served are the
// main window's own (minimise, maximise, restore, close); the others wait
// in the queue, in their order.

namespace tavelu::desktop {

struct App;

void handle_desktop_requests(App& app);
void run_queued_commands(App& app);

}  // namespace tavelu::desktop
