#pragma once
// The three floating windows the frame body runs after the action window
// slot's colour drafts, in this order: the Run Command form, the
// Time-lapse Replay window and the command palette. The form's contents
// come later; until then the stand-in below draws nothing.

namespace tavelu::desktop {

struct App;

// A "replay.open" request of the session opens the replay window at its
// newest event with playback stopped; other requests stay queued.
void take_replay_open_requests(App& app);

// Stand-in for the Run Command form.
void show_run_command_window(App& app);

// Run Command, then the replay window, then the palette.
void show_frame_windows(App& app);

}  // namespace tavelu::desktop
