#pragma once
// The desktop program under its own Xvfb, reached as a script reaches it:
// tavelu-cli calls through the session file the program writes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "common/json/json.h"
#include "common/result.h"
#include "platform/child_process.h"
#include "support/xvfb_session.h"

namespace tavelu::test {

// One attached call: the whole answer, or why there is none.
inline Result<json::Value, std::string> call_attached(const std::filesystem::path& endpoint, const std::string& action,
                                                     const json::Value& args) {
  auto text = json::to_text(args);
  auto ran = platform::run_program(
      {TAVELU_CLI, "call", action, text ? text.value() : std::string("{}"), "--attach", endpoint.string()},
      {.environment = {}, .capture_output = true, .log_file = std::nullopt, .own_process_group = false});
  if (!ran) return fail(ran.error().text);
  if (!ran->status.success()) return fail(ran->output);
  auto value = json::parse(ran->output);
  if (!value) return fail("unreadable answer: " + ran->output);
  return std::move(value).value();
}

// Starts the program with its configuration in `folder`/C and waits for its
// window and its session file; the window's id.
inline Result<std::uint64_t, std::string> start_attached_desktop(const std::filesystem::path& folder,
                                                                std::optional<XvfbSession>& session) {
  using namespace std::chrono_literals;
  auto started = XvfbSession::start({TAVELU_DESKTOP, "--config-dir", (folder / "C").string()}, folder);
  if (!started.ok()) return fail(started.error());
  session.emplace(std::move(*started));
  const auto window = session->wait_for_window("Untitled — TaVeLu", 30s);
  if (!window) return fail(std::string("no window"));
  const std::filesystem::path endpoint = folder / "C" / "session.json";
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!std::filesystem::exists(endpoint) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (!std::filesystem::exists(endpoint)) return fail(std::string("no session file"));
  return *window;
}

}  // namespace tavelu::test
