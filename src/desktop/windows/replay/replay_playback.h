#pragma once
// The replay window's bookkeeping without drawing: what each frame does
// before the window is drawn (speed default, reset, clamping, clearing a
// result line that a newer event outdated, one playback step at most) and
// after it, and what the playback buttons do.

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/windows/replay/replay_window_state.h"

namespace tavelu::desktop {

// The selected source's event count and the hash of its newest event.
struct ReplaySourceFacts {
  std::uint64_t events = 0;
  std::optional<ReplayHash> newest_hash;
};

void prepare_replay_frame(ReplayWindow& window, const ReplaySourceFacts& facts, double now);
void finish_replay_frame(ReplayWindow& window, const ReplaySourceFacts& facts);

// Play starts from event 0 when the last event is selected; pause stops.
void toggle_replay_playback(ReplayWindow& window, std::uint64_t events, double now);

enum class ReplayStep : std::uint8_t { first, previous, next, last };
bool replay_step_enabled(ReplayStep step, std::uint64_t index, std::uint64_t events);
// Moves the index when the step is enabled; every step stops playback.
void apply_replay_step(ReplayWindow& window, ReplayStep step, std::uint64_t events);

// The choices of the speed list, in events per second.
inline constexpr float replay_speeds[] = {3, 6, 12, 24, 48};

// Switches the source: the newest event of it, playback stopped, no result line.
void select_replay_source(ReplayWindow& window, ReplaySource source);

// "12.34" seconds from milliseconds.
std::string replay_elapsed_seconds(std::uint64_t elapsed_ms);

}  // namespace tavelu::desktop
