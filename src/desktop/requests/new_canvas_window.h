#pragma once
// The New Canvas dialog as far as the requests need it shown: its size
// fields, Create and Cancel. The canvas dialogs replace it with the full
// dialog when they land.

namespace tavelu::desktop {

struct App;

// Drawn while the dialog is open; inside the frame.
void show_new_canvas_window(App& app);

}  // namespace tavelu::desktop
