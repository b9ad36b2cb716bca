#pragma once
// Floating panel groups in windows of their own. Once per frame of the main
// window, `show_native_windows` opens a window for each new floating
// surface (or, when none can be made, leaves the surface to be drawn
// inside the main window), moves a window whose group was given a new
// place, writes where the user moved or sized it back into the layout,
// turns a close into hiding the group, keeps every float owned by the
// window that shows the canvas, finds the drop target under a window
// being moved and carries out the drop where the move ended, and closes
// the windows whose surface went. Each float's own frame draws its group
// with `show_native_window_body`, in the float's own toolkit context.

#include "ui/input_events.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

struct App;

void show_native_windows(App& app);

// One frame of a window that is not the main window (the window system's
// frame callback). A window that holds no floating group draws nothing.
void show_native_window_body(App& app, windowing::NativeWindow& window, const ui::FrameInput& input);

// Whether the user is moving or sizing any float's window (its move or
// resize loop runs).
bool native_window_moving(const App& app);

// The windows of every float closed (the App's teardown).
void close_native_windows(App& app);

}  // namespace tavelu::desktop
