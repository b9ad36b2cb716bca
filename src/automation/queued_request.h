#pragma once
// The hand-over of pipe requests from the service thread to the thread that
// owns the document: one message per request, each with its own one-shot
// reply channel, so answers cannot be mixed up.

#include <chrono>
#include <cstddef>

#include "automation/action_request.h"
#include "common/channel.h"

namespace tavelu::automation {

struct QueuedRequest {
  Request request;
  OneShotSender<Answer> reply;
  // Taken after this instant the request is answered "expired" without running.
  std::chrono::steady_clock::time_point deadline;
};

// At most this many requests wait for the frame at one time.
inline constexpr std::size_t request_channel_capacity = 64;

using RequestSender = Sender<QueuedRequest>;
using RequestReceiver = Receiver<QueuedRequest>;

}  // namespace tavelu::automation
