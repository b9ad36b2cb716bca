#pragma once
// The commands queued by shortcuts, menus and panels, run twice per frame.
// So far only the close question is performed; the others wait in the
// queue, in their order.

namespace tavelu::desktop {

struct App;

void run_queued_commands(App& app);

}  // namespace tavelu::desktop
