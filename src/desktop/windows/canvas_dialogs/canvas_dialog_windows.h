#pragma once
// The canvas dialogs' step of the frame: New Canvas, then the geometry
// slot (Trim, Image Size, or Canvas Size and Crop), then Export PNG. An
// Escape press goes to the one of them on top.

namespace tavelu::desktop {

struct App;

void run_canvas_dialog_windows(App& app);

}  // namespace tavelu::desktop
