#pragma once
// The settings window in the frame. Edits are live: each frame the catalog
// edits a JSON tree of the applied settings and the sections it changed go
// straight into them, so the next frame shows them; the painting,
// selection and movement sections reach the brush and the session too,
// through the desktop's action road. The settings and session options of
// the opening (or of the last save) are kept aside and come back when the
// window closes without saving.

#include <cstdint>

#include <imgui.h>

namespace tavelu::desktop {

struct App;

// Footer requests of one frame.
struct SettingsRequests {
  bool save = false;
  bool close = false;
  bool validate = false;
};

// The window's size: the work area less 48 × 64 points within 300 × 260 ..
// 1040 × 760 is where it opens and the largest it grows to.
struct SettingsWindowBounds {
  ImVec2 minimum;
  ImVec2 maximum;
};
SettingsWindowBounds settings_window_bounds(ImVec2 work_size);

// The frame's settings step; `escape` is whether this frame's Escape press
// belongs to the window.
void run_settings_window(App& app, bool escape);

// What the footer buttons do, for callers without a window.
void save_settings_window(App& app);
void validate_settings_json(App& app, bool and_save);
// Puts the settings and session options of the opening or the last save
// back and closes.
void close_settings_window(App& app);

}  // namespace tavelu::desktop
