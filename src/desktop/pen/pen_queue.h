#pragma once
// The pen samples of one window between two frames. The source pushes
// reports as they come; the frame drains them once and hands them to the
// canvas. Pushing never blocks: a full queue is emptied, its contact samples
// counted as dropped, and a cancel marker put in their place. The counters
// and the first contact's time let the frame measure latency and loss.
// GUI thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop/pen/pen_sample.h"
#include "ui/frame_clock.h"
#include "windowing/pen_source.h"

namespace tavelu::desktop {

// What happened since the previous drain.
struct PenDrainStats {
  // When the first down, move or up sample was queued.
  std::optional<ui::Instant> first_contact;
  std::uint64_t dropped = 0;          // contact samples lost to overflows
  std::uint64_t skipped_history = 0;  // history entries unread or cut off
  std::uint32_t contact_samples = 0;  // down, move and up samples queued

  bool operator==(const PenDrainStats&) const = default;
};

class PenQueue final : public windowing::PenSink {
 public:
  static constexpr std::size_t capacity = 4096;
  static constexpr std::size_t initial_room = 128;
  // Pressure reports count up to this value.
  static constexpr std::uint32_t full_pressure = 1024;

  // `redraw` is asked for a frame whenever the queue turns non-empty.
  PenQueue(const ui::Clock& clock, ui::RepaintRequests& redraw);

  void push(std::span<const windowing::PenEntry> newest_first, PenPhase phase,
            std::uint64_t skipped_history) override;

  // Moves every queued sample into `out` (cleared first) in arrival order,
  // and returns the counters, which start again from zero.
  PenDrainStats drain(std::vector<PenSample>& out);
  // Empties the queue and its counters, as a drain would.
  void discard();

  std::size_t size() const { return samples_.size(); }

 private:
  const ui::Clock& clock_;
  ui::RepaintRequests& redraw_;
  // Only ever appended to and emptied whole, so a vector serves as the
  // ring; emptying keeps its room.
  std::vector<PenSample> samples_;
  PenDrainStats stats_;
};

}  // namespace tavelu::desktop
