#pragma once
// The frame body as far as it is built: the replay writer pumped, the
// newest language snapshot installed, the automation requests answered,
// the queued commands run, then the caption strip with the window buttons,
// the (still empty) dock area and the status line drawn.

#include "ui/input_events.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

struct App;

void show_desktop_frame(App& app, windowing::NativeWindow& window, const ui::FrameInput& input);

}  // namespace tavelu::desktop
