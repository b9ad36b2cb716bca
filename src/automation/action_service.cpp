/*
 * Starts a thread that answers action requests on a local socket, and takes it down again. The
 * start makes a request channel and a one-shot status, hands their sending ends to the thread,
 * waits for the status and only then writes the endpoint file. The handle and the failure callback
 * share one state block, whose mutex puts publishing and failing in order: whichever comes second
 * sees what the first did. Stopping sets the flag, wakes and joins the thread, then withdraws the
 * file.
 */
#include "automation/action_service.h"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

#include "automation/endpoint_file.h"
#include "platform/local_socket.h"
#include "platform/process.h"
#include "platform/process_files.h"

namespace tavelu::automation {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps two names apart when both are made at the same clock reading.
std::atomic<std::uint64_t> pipe_names_made{0};

}  // namespace

Result<std::filesystem::path> new_pipe_name() {
  auto folder = platform::private_socket_directory();
  if (!folder.ok()) return fail(make_action_error("ipc", std::move(folder).error().text));
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which becomes 0 rather than wrapping to a huge
  // unsigned number.
  return *folder / platform::own_process_file_name(endpoint_pipe_prefix, "",
                                                  static_cast<std::uint64_t>(nanoseconds < 0 ? 0 : nanoseconds),
                                                  pipe_names_made.fetch_add(1));
}

ActionService::ActionService(std::filesystem::path pipe_name, RequestReceiver requests)
    : pipe_name_(std::move(pipe_name)), requests_(std::move(requests)) {}

ActionService::~ActionService() { stop(); }

std::optional<ActionError> ActionService::failure() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->failure;
}

// The mutex is taken only after the join: the thread's failure callback needs it too, so joining
// while holding it could wait forever. A second call finds no joinable thread and nothing
// published.
void ActionService::stop() {
  stop_->store(true);
  if (thread_.joinable()) {
    // The service waits for a client: one that comes and goes wakes it to
    // see the flag.
    (void)platform::connect_local_socket(pipe_name_);
    thread_.join();
  }
  std::lock_guard lock(shared_->mutex);
  if (shared_->published) remove_endpoint_file_naming(shared_->config_dir, shared_->pipe);
  shared_->published = false;
}

Result<std::unique_ptr<ActionService>> start_action_service(ActionServiceOptions options) {
  std::filesystem::path pipe_name = options.pipe_name;
  if (pipe_name.empty()) {
    auto made = new_pipe_name();
    if (!made.ok()) return fail(std::move(made).error());
    pipe_name = std::move(made).value();
  }
  auto [request_sender, request_receiver] = make_channel<QueuedRequest>(request_channel_capacity);
  auto [startup_sender, startup_receiver] = make_one_shot<Status>();
  // The constructor is private and the friendship does not reach std::make_unique, hence the plain
  // new. Every early return from here on destroys this handle, which stops and joins the thread if
  // it was started.
  std::unique_ptr<ActionService> service(new ActionService(pipe_name, std::move(request_receiver)));
  service->shared_->config_dir = options.config_dir;
  service->shared_->pipe = pipe_name.string();

  ActionServiceConfig config{pipe_name, options.timings, service->stop_, std::move(request_sender),
                             options.request_redraw, std::move(startup_sender), {}};
  // A service that cannot go on withdraws its endpoint file, so nobody is
  // sent to a socket that no longer answers, and says why.
  config.report_failure = [shared = service->shared_, redraw = options.request_redraw](ActionError error) {
    {
      std::lock_guard lock(shared->mutex);
      shared->failure = std::move(error);
      if (shared->published) remove_endpoint_file_naming(shared->config_dir, shared->pipe);
      shared->published = false;
    }
    // Called after the lock is released, so a callback that asks for failure() does not block on
    // the mutex.
    if (redraw) redraw();
  };
  try {
    service->thread_ = std::thread(run_action_pipe_server, std::move(config));
  } catch (const std::system_error& error) {
    return fail(action_error_from_io_error(IoError::from_error_code(error.code())));
  }

  std::optional<Status> started;
  // A service that starts after the wait gave up is stopped with the rest
  // (the handle's destructor), so it never serves an unannounced socket.
  if (startup_receiver.wait_until(Clock::now() + options.startup_wait, started) != WaitStatus::received)
    return fail(new_action_error("ipc", "Local action service startup timed out"));
  if (!started->ok()) return fail(std::move(*started).error());

  if (!options.config_dir.empty()) {
    // Held across the check and the write. A failure reported earlier is returned here and no file
    // appears; one reported later waits for the lock, finds published true and removes the file.
    std::lock_guard lock(service->shared_->mutex);
    if (service->shared_->failure) return fail(*service->shared_->failure);
    auto written = write_endpoint_file(options.config_dir,
                                       Endpoint{1, platform::current_process_id(), service->shared_->pipe});
    if (!written.ok()) return fail(std::move(written).error());
    service->shared_->published = true;
  }
  return service;
}

}  // namespace tavelu::automation
