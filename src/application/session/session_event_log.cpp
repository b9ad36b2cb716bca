/*
 * Appends events to a bounded deque, numbering them as they arrive.
 */
#include "application/session/session_event_log.h"

#include <utility>

namespace tavelu::application {

void SessionEventLog::record(std::variant<ActionEvent, Pointer> payload, std::uint64_t revision) {
  ++latest_;
  // Evicting before the append holds the size at 512: event 513 pushes out sequence 1, leaving 2
  // to 513.
  if (entries_.size() >= session_event_log_capacity) {
    // Every action drops the oldest action's arguments.
    if (auto* action = std::get_if<ActionEvent>(&entries_.front().payload)) json::release(action->args);
    entries_.pop_front();
  }
  entries_.push_back(SessionEvent{latest_, revision, std::move(payload)});
}

}  // namespace tavelu::application
