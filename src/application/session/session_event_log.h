#pragma once
// The session event log: the latest 512 actions and pointer samples, each
// with a running sequence number (from 1) and the revision it was logged at.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "application/session/pointer.h"
#include "common/json/json.h"

namespace tavelu::application {

inline constexpr std::size_t session_event_log_capacity = 512;

struct ActionEvent {
  std::string action;
  json::Value args;
  bool success = false;
  std::optional<std::string> error;
};

struct SessionEvent {
  std::uint64_t sequence = 0;
  std::uint64_t revision = 0;
  std::variant<ActionEvent, Pointer> payload;
};

class SessionEventLog {
 public:
  // Takes the next sequence number; the oldest entry goes when 512 are held.
  void record(std::variant<ActionEvent, Pointer> payload, std::uint64_t revision);
  // Oldest first.
  const std::deque<SessionEvent>& entries() const { return entries_; }
  // The sequence of the newest entry ever recorded; 0 before the first.
  std::uint64_t latest() const { return latest_; }

 private:
  std::deque<SessionEvent> entries_;
  std::uint64_t latest_ = 0;
};

}  // namespace tavelu::application
