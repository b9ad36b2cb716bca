#pragma once
// Requests that actions leave for the desktop frame (open a panel or a
// dialog), taken by the frame in order.

#include <cstddef>
#include <deque>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

inline constexpr std::size_t presentation_queue_capacity = 128;

class PresentationQueue {
 public:
  // "presentation_queue_full" / "Wait for queued presentation commands
  // before retrying" when 128 requests wait.
  Status push(json::Value request);
  // For events whose producer checked for room before it changed anything.
  void push_unbounded(json::Value request);
  std::deque<json::Value> take_all();
  std::size_t size() const { return requests_.size(); }
  const std::deque<json::Value>& requests() const { return requests_; }
  // Drops the request queued last, if any.
  void drop_newest();
  // Drops the oldest requests while more than `limit` wait.
  void keep_newest(std::size_t limit);

  bool operator==(const PresentationQueue&) const = default;

 private:
  std::deque<json::Value> requests_;
};

}  // namespace tavelu::application
