/*
 * Carries one request to a running program and turns the reply line into a value or an error. The
 * request is turned into text before connecting, so one that cannot be written never opens a
 * connection. The overload for an endpoint first rules out a program that has ended, then hands
 * its pipe to the other, which does the whole exchange.
 */
#include "automation/desktop_client.h"

#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "automation/ended_programs.h"
#include "automation/pipe_io.h"
#include "common/action_error_json.h"
#include "platform/local_socket.h"

namespace tavelu::automation {

namespace {

using Clock = std::chrono::steady_clock;

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Only a boolean true under "ok" counts as success. {"ok":true} gives null, while
// {"data":5,"ok":1} is taken as a failure and its missing "error" is converted from null.
Result<json::Value> reply_value(std::string_view line) {
  auto reply = json::parse(line);
  if (!reply.ok()) return fail(action_error_from_json_error(std::move(reply).error()));
  const json::Value& value = reply.value();
  const bool ok = value.is_object() && value.contains("ok") && value["ok"].is_boolean() && value["ok"].get<bool>();
  if (ok) return value.contains("data") ? value["data"] : json::Value(nullptr);
  const json::Value error = value.is_object() && value.contains("error") ? value["error"] : json::Value(nullptr);
  auto converted = action_error_from_json(error);
  if (!converted.ok()) return fail(action_error_from_json_error(std::move(converted).error()));
  return fail(std::move(converted).value());
}

}  // namespace

Result<json::Value> call_desktop_service(const std::filesystem::path& pipe, const Request& request) {
  // The connect window runs from here, the call deadline only from the open connection: a
  // connection made after 3 s may still use its full 65 s, about 68 s in all.
  const Clock::time_point started = Clock::now();
  std::string text;
  if (auto written = append_request_line(request, text); !written.ok())
    return fail(action_error_from_json_error(std::move(written).error()));
  text.pop_back();  // the line feed goes separately: its failure is an I/O one

  auto opened = platform::connect_local_socket_until(pipe, started + desktop_connect_window, desktop_connect_pause);
  if (!opened.ok()) return fail(action_error_from_io_error(std::move(opened).error()));
  platform::LocalConnection socket = std::move(opened).value();
  // Nothing stops this call from outside, so the flag stays false and the deadline is what bounds
  // the waiting.
  const std::atomic<bool> never_stopped{false};
  PipeConnection connection{socket, never_stopped, Clock::now() + desktop_call_deadline, desktop_call_deadline,
                            std::chrono::milliseconds{5}};

  if (auto sent = write_pipe_until_deadline(connection, bytes_of(text)); !sent.ok())
    return fail(invalid_arguments_error(std::move(sent).error().text));
  if (auto sent = write_pipe_until_deadline(connection, bytes_of("\n")); !sent.ok())
    return fail(action_error_from_io_error(std::move(sent).error()));

  FramedReader reader(connection);
  auto line = reader.read_framed_message();
  if (!line.ok()) return fail(action_error_from_io_error(std::move(line).error()));
  // An empty optional means the connection ended before a line came, which is different from a
  // failed read.
  if (!line->has_value()) return fail(new_action_error("ipc", "GUI did not return a result"));
  // The service waits for this even after a failure reply; it may be gone.
  (void)write_pipe_until_deadline(connection, bytes_of("ack\n"));
  // Parsed after the acknowledgement, so a reply that turns out to be malformed has been
  // acknowledged too.
  return reply_value(**line);
}

Result<json::Value> call_desktop_service(const Endpoint& endpoint, const Request& request) {
  // A killed program leaves its socket behind: refused at once, not after
  // the wait that is meant for a program that is busy or starting.
  if (endpoint_program_has_ended(endpoint))
    return fail(new_action_error("io", "The desktop program is not running: process " + std::to_string(endpoint.pid) +
                                           " of the session file has ended"));
  return call_desktop_service(std::filesystem::path(endpoint.pipe), request);
}

}  // namespace tavelu::automation
