/*
 * Buffers pen reports between frames: push appends samples in time order and keeps the counters,
 * drain hands both over and starts again. A repaint is requested only when a push finds the queue
 * empty, so an undrained queue asks for no further frames.
 */
#include "desktop/pen/pen_queue.h"

#include <algorithm>
#include <limits>

namespace tavelu::desktop {

namespace {

// Compares b with the room left above a, so the test itself cannot overflow: with a two below the
// maximum, b = 5 gives the maximum.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool is_contact(PenPhase phase) {
  return phase == PenPhase::down || phase == PenPhase::move || phase == PenPhase::up;
}

}  // namespace

PenQueue::PenQueue(const ui::Clock& clock, ui::RepaintRequests& redraw) : clock_(clock), redraw_(redraw) {
  samples_.reserve(initial_room);
}

void PenQueue::push(std::span<const windowing::PenEntry> newest_first, PenPhase phase,
                    std::uint64_t skipped_history) {
  stats_.skipped_history = saturating_add(stats_.skipped_history, skipped_history);
  // Used for entries without a pressure reading: lifting counts as none, any other phase as full.
  const float default_pressure = phase == PenPhase::up ? 0.0f : 1.0f;
  // Inside a move's history, entries where the pen was lifted are not part
  // of the contact.
  const bool history = newest_first.size() >= 2 && phase == PenPhase::move;
  bool became_busy = false;
  // Walks backwards because the entries come newest first and the queue keeps arrival order.
  for (auto entry = newest_first.rbegin(); entry != newest_first.rend(); ++entry) {
    if (history && !entry->in_contact) continue;
    PenSample sample;
    sample.x = entry->x;
    sample.y = entry->y;
    // Clamped first, so the result stays within 0 to 1; a reading of 512 gives 0.5.
    sample.pressure = entry->has_pressure
                          ? static_cast<float>(std::min(entry->pressure, full_pressure)) / float{full_pressure}
                          : default_pressure;
    sample.time = entry->time;
    sample.eraser = entry->eraser ? 1 : 0;
    sample.phase = phase;
    const bool was_empty = samples_.empty();
    // Sample 4097 empties the queue, which then holds a cancel at that sample's place and time,
    // followed by the sample itself. The contact count and first contact restart, so they describe
    // only what is still queued.
    if (samples_.size() >= capacity) {
      samples_.clear();
      stats_.dropped = saturating_add(stats_.dropped, stats_.contact_samples);
      stats_.contact_samples = 0;
      stats_.first_contact.reset();
      PenSample cancel = sample;
      cancel.phase = PenPhase::cancel;
      samples_.push_back(cancel);
    }
    if (is_contact(phase)) {
      if (!stats_.first_contact) stats_.first_contact = clock_.now();
      if (stats_.contact_samples < std::numeric_limits<std::uint32_t>::max()) ++stats_.contact_samples;
    }
    samples_.push_back(sample);
    became_busy = became_busy || was_empty;
  }
  if (became_busy) redraw_.request_repaint();
}

PenDrainStats PenQueue::drain(std::vector<PenSample>& out) {
  out.clear();
  out.insert(out.end(), samples_.begin(), samples_.end());
  samples_.clear();
  PenDrainStats stats = stats_;
  stats_ = {};
  return stats;
}

void PenQueue::discard() {
  samples_.clear();
  stats_ = {};
}

}  // namespace tavelu::desktop
