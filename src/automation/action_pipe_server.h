#pragma once
// The local action service thread: it owns the socket, serves one client at
// a time (one request line, one reply line, and after a successful reply the
// client's acknowledgement), and hands every request to the thread that owns
// the document.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "automation/queued_request.h"
#include "common/action_error.h"
#include "common/channel.h"
#include "common/result.h"

namespace tavelu::automation {

struct ServiceTimings {
  // Reading a request line, writing its reply and reading the
  // acknowledgement each have this long.
  std::chrono::milliseconds io_timeout{30'000};
  // A queued request waits this long for the frame's answer.
  std::chrono::milliseconds request_timeout{30'000};
  // A connection that moves no byte for this long is dropped, so a client
  // that connects and stays silent cannot keep others out for the full
  // time-out.
  std::chrono::milliseconds idle_timeout{2'000};
  // How often the stop flag is looked at while a client is served.
  std::chrono::milliseconds poll_interval{5};
  // How often an idle service checks that its socket file is still there;
  // it sleeps that long between clients (a stop connects to wake it).
  std::chrono::milliseconds reachability_interval{1'000};
};

struct ActionServiceConfig {
  std::filesystem::path pipe_name;  // the socket's path
  ServiceTimings timings;
  std::shared_ptr<std::atomic<bool>> stop;
  RequestSender requests;
  // Asks the owner of the document for a frame, so a queued request runs at once.
  std::function<void()> request_redraw;
  // Success once the socket exists, or {"ipc", the system's text}.
  OneShotSender<Status> startup;
  // Called on the service thread when the service ends on its own after it
  // started (its socket can no longer be made), never after a stop.
  std::function<void(ActionError)> report_failure;
};

// The thread body; returns when the stop flag is set or the service cannot go on.
void run_action_pipe_server(ActionServiceConfig config);

}  // namespace tavelu::automation
