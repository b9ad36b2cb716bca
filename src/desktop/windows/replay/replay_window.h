#pragma once
// The Time-lapse Replay window: plays the recorded history of the artwork
// or of a loaded archive event by event, shows the recorded image after the
// selected event, verifies the recording and exports it as an archive or a
// folder of PNG frames. It never changes the live artwork: every operation
// is a replay action run straight through the executor, and the window
// shows the outcome itself.

#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "desktop/windows/replay/replay_playback.h"
#include "desktop/windows/replay/replay_window_state.h"

namespace tavelu::desktop {

struct App;

// The selected source's events as the session has them now; none when the
// source has no recording.
ReplaySourceFacts replay_source_facts(App& app, ReplaySource source);

// The result line after a verification: the checked events as JSON text
// and " · SHA-256"; and the message after a frame export: the frame count
// and " PNG".
i18n::ComposedText replay_verified_line(const json::Value& answer);
i18n::ComposedText replay_frames_message(const json::Value& answer);

// The actions of the window's buttons; each outcome goes into the record.
// The three that choose a file answer into `app.replay_window` once the
// file dialog beside the frame has ended, while the window is open.
void open_replay_archive(App& app);
void verify_replay(App& app, ReplayWindow& window);
void export_replay_archive(App& app);
void export_replay_frames(App& app);

// Every road that opens the window (the request, the command, the action's
// own request): a running contact ends, and the window opens at its newest
// event with playback stopped.
void open_replay_window(App& app);

// One frame of the window while its open flag is set, from the frame body
// after the action window slot and before the command palette; asks for
// the next frame while playing.
void show_replay_window(App& app);

}  // namespace tavelu::desktop
