#pragma once
// The main window's dock area below the caption strip: the tab menu's
// labels kept in the language in use, the central panel with the dock area
// and its panel bodies, and "windows.actual" republished when the main
// window's content area moved or a layout change waits to be saved.

#include <functional>
#include <optional>

#include "desktop/frame/caption_layout.h"
#include "ui/theme/palette.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;
struct DockServices;

// Runs `draw` with the services a dock area draws with in the current
// toolkit window, whose outer frame is `window`'s.
void with_dock_services(App& app, const ui::ThemePalette& palette, windowing::NativeWindow& window,
                        const std::function<void(DockServices&)>& draw);

// Step 21: the labels, then the dock area in the region from `top` down to
// `bottom` (window points) inside the current host window.
void show_dock_area(App& app, const ui::ThemePalette& palette, float top, float bottom);

// A rectangle's edges rounded to 1/32 point.
CaptionRect rounded_to_32nds(const CaptionRect& rect);

// Whether "windows.actual" is published this frame.
bool should_publish_windows(bool entry_exists, bool content_changed, bool layout_change_pending, bool canvas_idle);

// Step 22.
void publish_window_state(App& app);

}  // namespace tavelu::desktop
