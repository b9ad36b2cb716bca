#pragma once
// The settings window in the frame. Edits are live: each frame the catalog
// edits a JSON tree of the applied settings and the sections it changed go
// straight into them, so the next frame shows them; the painting,
// selection and movement sections reach the brush and the session too.
// The settings and session options of the opening (or of the last save)
// are kept aside and come back when the window closes without saving.

#include <cstdint>

namespace tavelu::desktop {

struct App;

// Footer requests of one frame.
struct SettingsRequests {
  bool save = false;
  bool close = false;
  bool validate = false;
};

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
