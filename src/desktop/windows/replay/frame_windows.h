#pragma once
// The three floating windows the frame body runs after the action window
// slot's colour drafts, in this order: the Run Command form, the
// Time-lapse Replay window and the command palette.

#include <optional>

#include "desktop/windows/escape_receiver.h"

namespace tavelu::desktop {

struct App;

// A "replay.open" request of the session opens the replay window at its
// newest event with playback stopped; other requests stay queued.
void take_replay_open_requests(App& app);

// Run Command, then the replay window, then the palette; `escape` names the
// window this frame's Escape press belongs to.
void show_frame_windows(App& app, std::optional<EscapeWindow> escape);

}  // namespace tavelu::desktop
