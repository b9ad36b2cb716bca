#pragma once
// The caption strip across the top of the main window: drag to move,
// double-click to maximise or restore, the program's mark, the main menu
// bar, the command search box and the three window buttons, which run
// `application.minimize`, `.maximize`, `.restore` and `.close` through the
// desktop action runner.

#include "ui/theme/palette.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;

// Inside the frame's host window, whose top-left corner is the window's.
// Returns the strip's height.
float show_caption_strip(App& app, windowing::NativeWindow& window, const ui::ThemePalette& palette);

// The command search box inside the strip's content rectangle.
void show_command_search_box(App& app, const struct CaptionRect& content, const ui::ThemePalette& palette);

}  // namespace tavelu::desktop
