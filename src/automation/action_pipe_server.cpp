#include "automation/action_pipe_server.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "automation/pipe_io.h"
#include "common/action_error_json.h"
#include "platform/local_socket.h"
#include "platform/process.h"

namespace tavelu::automation {

namespace {

using Clock = std::chrono::steady_clock;

ActionError timeout_unknown() {
  return new_action_error("timeout_unknown", "GUI request timed out; query state before retrying");
}

Answer failed(ActionError error) { return fail(std::move(error)); }

class Server {
 public:
  explicit Server(ActionServiceConfig config) : config_(std::move(config)) {}

  void run() {
    if (stopped()) return;
    auto created = platform::LocalListener::create(config_.pipe_name);
    if (!created.ok()) {
      config_.startup.send(fail(make_action_error("ipc", std::move(created).error().text)));
      return;
    }
    listener_ = std::move(created).value();
    config_.startup.send(Status{});
    Clock::time_point next_check = Clock::now() + config_.timings.reachability_interval;
    while (!stopped()) {
      auto client = next_client();
      if (!client.ok()) return give_up(std::move(client).error());
      if (client->has_value() && !stopped()) serve(**client);
      // A socket file that has gone (or was replaced) leaves the service
      // unreachable; it is made again, as each client gets a fresh instance.
      if (client->has_value() || Clock::now() >= next_check) {
        next_check = Clock::now() + config_.timings.reachability_interval;
        if (!listener_.reachable()) {
          auto renewed = renew_listener();
          if (!renewed.ok()) return give_up(std::move(renewed).error());
        }
      }
    }
  }

 private:
  bool stopped() const { return config_.stop->load(); }

  void give_up(ActionError error) {
    if (config_.report_failure) config_.report_failure(std::move(error));
  }

  Status renew_listener() {
    listener_ = platform::LocalListener();
    auto created = platform::LocalListener::create(config_.pipe_name);
    if (!created.ok()) return fail(make_action_error("ipc", std::move(created).error().text));
    listener_ = std::move(created).value();
    return {};
  }

  // One wait for a client: a connection, nothing yet, or a listener that
  // no longer works and could not be made again. An idle service sleeps
  // until the next look at its socket file; a stop connects once to wake it.
  Result<std::optional<platform::LocalConnection>> next_client() {
    auto waiting = listener_.wait_for_client(config_.timings.reachability_interval);
    if (waiting.ok() && !*waiting) return std::optional<platform::LocalConnection>{};
    if (waiting.ok()) {
      auto accepted = listener_.accept();
      if (accepted.ok()) return std::move(accepted).value();
    }
    // Out of descriptors or memory passes; anything else means a broken
    // socket, which is made again.
    std::this_thread::sleep_for(config_.timings.poll_interval);
    if (listener_.reachable()) return std::optional<platform::LocalConnection>{};
    TAVELU_TRY(renew_listener());
    return std::optional<platform::LocalConnection>{};
  }

  void serve(platform::LocalConnection& socket) {
    const ServiceTimings& timings = config_.timings;
    PipeConnection connection{socket, *config_.stop, Clock::now() + timings.io_timeout, timings.idle_timeout,
                              timings.poll_interval};
    FramedReader reader(connection);
    const Answer answer = answer_for(reader.read_framed_message());
    std::string line;
    append_reply_line(answer, line);
    connection.deadline = Clock::now() + timings.io_timeout;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    if (!write_pipe_until_deadline(connection, bytes).ok()) return;
    // A failure reply ends the connection at once. A client whose request
    // timed out, went silent half-way or could not be read has had its
    // limit: waiting for its acknowledgement as well would hold everyone
    // behind it a second time (a trickle of bytes would keep that wait
    // going for another whole time-out). Closing loses nothing: the reply
    // stays readable on the client's side.
    if (!answer.ok()) return;
    // The acknowledgement only keeps the connection open until the client
    // has read the reply; what it says, or that it never comes, does not matter.
    connection.deadline = Clock::now() + timings.io_timeout;
    (void)reader.read_framed_message();
  }

  Answer answer_for(Result<std::optional<std::string>, IoError> message) {
    if (!message.ok()) return failed(action_error_from_io_error(std::move(message).error()));
    if (!message->has_value()) return failed(new_action_error("ipc", "Empty request"));
    auto request = read_request(**message);
    if (!request.ok()) return failed(action_error_from_json_error(std::move(request).error()));
    if (request->method == RequestMethod::dispatch) {
      auto unique = check_unique_argument_keys(**message);
      if (!unique.ok()) return failed(action_error_from_json_error(std::move(unique).error()));
    }
    return hand_over(std::move(request).value());
  }

  // Queues the request for the frame and waits for its answer.
  Answer hand_over(Request request) {
    const ServiceTimings& timings = config_.timings;
    auto [reply, answer] = make_one_shot<Answer>();
    QueuedRequest queued{std::move(request), std::move(reply), Clock::now() + timings.request_timeout};
    const Clock::time_point queue_limit = queued.deadline;
    for (;;) {
      const SendStatus status = config_.requests.try_send(std::move(queued));
      if (status == SendStatus::sent) break;
      if (status == SendStatus::disconnected) return failed(new_action_error("closed", "GUI is closed"));
      // A full queue means the frame is far behind: waiting longer than a
      // queued request would wait helps nobody.
      if (stopped() || Clock::now() >= queue_limit) return failed(timeout_unknown());
      std::this_thread::sleep_for(timings.poll_interval);
    }
    if (config_.request_redraw) config_.request_redraw();
    const Clock::time_point limit = Clock::now() + timings.request_timeout;
    for (;;) {
      std::optional<Answer> received;
      const Clock::time_point slice = std::min(limit, Clock::now() + timings.poll_interval);
      const WaitStatus status = answer.wait_until(slice, received);
      if (status == WaitStatus::received) return std::move(*received);
      if (status == WaitStatus::dropped || stopped() || Clock::now() >= limit) return failed(timeout_unknown());
    }
  }

  ActionServiceConfig config_;
  platform::LocalListener listener_;
};

}  // namespace

void run_action_pipe_server(ActionServiceConfig config) {
  platform::name_current_thread("tavelu-pipe");
  Server(std::move(config)).run();
}

}  // namespace tavelu::automation
