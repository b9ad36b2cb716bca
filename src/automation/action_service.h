#pragma once
// Starting and stopping the local action service: its socket name, its
// thread, the wait for its start, and the endpoint file that advertises it
// only while it serves.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "automation/action_pipe_server.h"
#include "automation/queued_request.h"
#include "common/result.h"

namespace tavelu::automation {

// "tavelu-<pid>-<nanoseconds since 1970>-<counter>" in this user's private
// socket folder; the counter counts the names this process has made.
Result<std::filesystem::path> new_pipe_name();

struct ActionServiceOptions {
  // Where "session.json" is written; empty: no endpoint file.
  std::filesystem::path config_dir;
  // Empty: a new name (new_pipe_name).
  std::filesystem::path pipe_name;
  ServiceTimings timings;
  std::function<void()> request_redraw;
  // How long the start waits for the socket.
  std::chrono::milliseconds startup_wait{3000};
};

class ActionService {
 public:
  ActionService(const ActionService&) = delete;
  ActionService& operator=(const ActionService&) = delete;
  // Stops the service.
  ~ActionService();

  // The frame drains this each frame.
  RequestReceiver& requests() { return requests_; }
  const std::filesystem::path& pipe_name() const { return pipe_name_; }

  // Why the service ended on its own, once it has; its endpoint file is gone
  // by then.
  std::optional<ActionError> failure() const;

  // Sets the stop flag, waits for the thread (it sees the flag within one
  // poll interval) and removes the endpoint file when it still names this
  // service. Safe to call twice.
  void stop();

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::optional<ActionError> failure;
    bool published = false;
    std::filesystem::path config_dir;
    std::string pipe;
  };

  ActionService(std::filesystem::path pipe_name, RequestReceiver requests);
  friend Result<std::unique_ptr<ActionService>> start_action_service(ActionServiceOptions options);

  std::filesystem::path pipe_name_;
  RequestReceiver requests_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread thread_;
};

// Starts the service thread, waits up to 3 seconds for its socket, then
// publishes the endpoint file. Errors: "ipc" (the socket or its folder could
// not be made, or no start within 3 seconds), "io" (no thread, or the
// endpoint file could not be written). On every error the thread has been
// stopped and joined: nothing serves a socket that no endpoint file names.
Result<std::unique_ptr<ActionService>> start_action_service(ActionServiceOptions options);

}  // namespace tavelu::automation
