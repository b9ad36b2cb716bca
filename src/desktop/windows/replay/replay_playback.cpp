/*
 * Keeps the selected event index inside the recording and moves it by clock or by button. In a
 * frame prepare_replay_frame runs first, then whatever the buttons call, then finish_replay_frame,
 * all on one ReplayWindow. The newest hash that finish stores is what the next prepare compares
 * with, so finish needs the facts as they stand after drawing.
 */
#include "desktop/windows/replay/replay_playback.h"

#include <algorithm>
#include <cstdio>

namespace tavelu::desktop {

const char* replay_source_name(ReplaySource source) { return source == ReplaySource::loaded ? "loaded" : "current"; }

void prepare_replay_frame(ReplayWindow& window, const ReplaySourceFacts& facts, double now) {
  // The step interval below divides by the speed, so a zero has to be replaced first.
  if (window.speed == 0) window.speed = replay_default_speed;
  const std::uint64_t last = facts.events == 0 ? 0 : facts.events - 1;
  if (window.reset) {
    window.preview_key.reset();
    window.reset = false;
    window.playing = false;
    window.event_index = last;
  } else {
    window.event_index = std::min(window.event_index, last);
  }
  std::optional<ReplayHead> newest;
  if (facts.newest_hash) newest = ReplayHead{window.source, *facts.newest_hash};
  if (newest != window.last_seen_newest) window.result_line.reset();
  if (window.playing && now - window.last_step_time >= 1.0 / window.speed) {
    if (window.event_index + 1 >= facts.events)
      window.playing = false;
    else
      ++window.event_index;
    // Counting from now and not from the due time means a late frame never catches up: at 24
    // events/s a gap of 200 ms still gives one step.
    window.last_step_time = now;
  }
}

void finish_replay_frame(ReplayWindow& window, const ReplaySourceFacts& facts) {
  if (facts.newest_hash)
    window.last_seen_newest = ReplayHead{window.source, *facts.newest_hash};
  else
    window.last_seen_newest.reset();
}

void toggle_replay_playback(ReplayWindow& window, std::uint64_t events, double now) {
  if (window.playing) {
    window.playing = false;
  } else if (events > 0) {
    if (window.event_index + 1 >= events) window.event_index = 0;
    window.playing = true;
  }
  // Counting from the press gives the starting event a full interval on screen.
  window.last_step_time = now;
}

bool replay_step_enabled(ReplayStep step, std::uint64_t index, std::uint64_t events) {
  switch (step) {
    case ReplayStep::first:
    case ReplayStep::last:
      return events > 0;
    case ReplayStep::previous:
      return index > 0;
    case ReplayStep::next:
      return index + 1 < events;
  }
  return false;
}

void apply_replay_step(ReplayWindow& window, ReplayStep step, std::uint64_t events) {
  window.playing = false;
  if (!replay_step_enabled(step, window.event_index, events)) return;
  switch (step) {
    case ReplayStep::first:
      window.event_index = 0;
      break;
    case ReplayStep::previous:
      --window.event_index;
      break;
    case ReplayStep::next:
      ++window.event_index;
      break;
    case ReplayStep::last:
      window.event_index = events - 1;
      break;
  }
}

void select_replay_source(ReplayWindow& window, ReplaySource source) {
  window.source = source;
  // The new source's event count is not known here, so the next prepare_replay_frame picks the
  // index.
  window.reset = true;
  window.result_line.reset();
}

std::string replay_elapsed_seconds(std::uint64_t elapsed_ms) {
  char text[32];
  // Rounds half up without adding to elapsed_ms, which could overflow: 12345 ms gives 1234 + 1,
  // printed as 12.35.
  const std::uint64_t centiseconds = elapsed_ms / 10 + (elapsed_ms % 10 >= 5 ? 1 : 0);
  std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(centiseconds / 100),
                static_cast<unsigned long long>(centiseconds % 100));
  return text;
}

}  // namespace tavelu::desktop
