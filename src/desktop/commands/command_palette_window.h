#pragma once
// A plain window for the open command palette: the query field, the ranked
// rows with their shortcuts, arrows to move, Enter or a click to run the
// row's command, Escape to close. The palette's full window replaces it.

namespace tavelu::desktop {

struct App;

void show_command_palette_window(App& app);

}  // namespace tavelu::desktop
