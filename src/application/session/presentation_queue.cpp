/*
 * Holds JSON requests oldest first: pushes add at the back, and taking them empties the queue.
 */
#include "application/session/presentation_queue.h"

#include <utility>

namespace tavelu::application {

// Drops the oldest: with a limit of 2, a, b, c becomes b, c.
void PresentationQueue::keep_newest(std::size_t limit) {
  while (requests_.size() > limit) requests_.pop_front();
}

Status PresentationQueue::push(json::Value request) {
  if (requests_.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  requests_.push_back(std::move(request));
  return {};
}

// May exceed the capacity; push then refuses until the queue is below it again.
void PresentationQueue::push_unbounded(json::Value request) { requests_.push_back(std::move(request)); }

void PresentationQueue::drop_newest() {
  if (!requests_.empty()) requests_.pop_back();
}

std::deque<json::Value> PresentationQueue::take_all() { return std::exchange(requests_, {}); }

}  // namespace tavelu::application
