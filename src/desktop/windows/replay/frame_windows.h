#pragma once
// The floating windows the frame body runs, in this order: the settings
// window, the Run Command form, the Time-lapse Replay window and the
// command palette.

#include <optional>

#include "desktop/windows/escape_receiver.h"

namespace tavelu::desktop {

struct App;

// A "replay.open" request of the session opens the replay window at its
// newest event with playback stopped; other requests stay queued.
void take_replay_open_requests(App& app);

// Settings, Run Command, the replay window, then the palette; `escape` names the
// window this frame's Escape press belongs to.
void show_frame_windows(App& app, std::optional<EscapeWindow> escape);

}  // namespace tavelu::desktop
