#pragma once
// The desktop program under its own Xvfb, reached as a script reaches it:
// tavelu-cli calls through the session file the program writes.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/base64.h"
#include "common/hex_digest.h"
#include "common/json/json.h"
#include "common/result.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {

// The graphite theme's colour behind the document.
inline constexpr std::uint32_t graphite_backdrop = 0x131217FFu;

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

// Has the program answer `calls` attached calls, one after the other, and
// waits for each answer. The frame that answers a call has already taken
// the pointer and keys that reached the program before it, and input sent
// after the answer lands in a later frame: one call parts two input steps,
// three leave what the input opened (a menu, a popup, a changed pixel)
// drawn on the screen.
inline Result<void, std::string> frames_passed(const std::filesystem::path& endpoint, int calls = 3) {
  for (int i = 0; i < calls; ++i) {
    auto answer = call_attached(endpoint, "canvas.state", json::Value::object());
    if (!answer.ok()) return fail("no frame: " + answer.error());
  }
  return {};
}

// Once the program's session file is at `endpoint`: each input step of the
// session waits for the program to take it in a frame.
inline Result<void, std::string> settle_by_frames(XvfbSession& session, const std::filesystem::path& endpoint) {
  if (!eventually([&] { return std::filesystem::exists(endpoint); })) return fail(std::string("no session file"));
  session.set_settle(
      [endpoint](const std::vector<std::string>&, const XvfbSession::Send& send) -> Result<void, std::string> {
        if (auto sent = send(); !sent) return sent;
        return frames_passed(endpoint, 1);
      });
  return {};
}

// Starts `argv` (the program and its arguments, its configuration in
// `folder`/C) and waits for its window titled `title` and its session file;
// the window's id. From then on each input step of the session waits for
// the program to take it in a frame.
inline Result<std::uint64_t, std::string> start_attached_program(const std::vector<std::string>& argv,
                                                                const std::filesystem::path& folder,
                                                                std::optional<XvfbSession>& session,
                                                                std::string_view title = "Untitled — TaVeLu",
                                                                windowing::ScreenSize screen = {1920, 1200}) {
  auto started = XvfbSession::start(argv, folder, screen);
  if (!started.ok()) return fail(started.error());
  session.emplace(std::move(*started));
  const auto window = session->wait_for_window(title, patience);
  if (!window) return fail(std::string("no window"));
  if (auto settled = settle_by_frames(*session, folder / "C" / "session.json"); !settled) return fail(settled.error());
  return *window;
}

// The desktop program with its configuration in `folder`/C, as
// start_attached_program starts it.
inline Result<std::uint64_t, std::string> start_attached_desktop(const std::filesystem::path& folder,
                                                                std::optional<XvfbSession>& session,
                                                                windowing::ScreenSize screen = {1920, 1200}) {
  return start_attached_program({TAVELU_DESKTOP, "--config-dir", (folder / "C").string()}, folder, session,
                                "Untitled — TaVeLu", screen);
}

// start_attached_desktop for a test: the window's id into `window`, or why
// the program did not start.
inline ::testing::AssertionResult start_attached_desktop(const std::filesystem::path& folder,
                                                         std::optional<XvfbSession>& session, std::uint64_t& window) {
  auto started = start_attached_desktop(folder, session);
  if (!started.ok()) return ::testing::AssertionFailure() << started.error();
  window = *started;
  return ::testing::AssertionSuccess();
}

// The window's frame once the server shows it; none within the patience.
inline std::optional<XWindowGeometry> viewable_frame(const XvfbSession& session, std::uint64_t window) {
  return session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
}

// Each (action, args) called in turn; the first that fails is named.
inline ::testing::AssertionResult call_each_attached(const std::filesystem::path& endpoint,
                                                     const std::vector<std::pair<std::string, json::Value>>& calls) {
  for (const auto& [action, args] : calls)
    if (!call_attached(endpoint, action, args).ok()) return ::testing::AssertionFailure() << action;
  return ::testing::AssertionSuccess();
}

// The SHA-256 of the bytes in lower-case hexadecimal.
inline std::string digest_of(const std::vector<std::uint8_t>& bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return hex_digest_string(digest);
}

// The PNG of a canvas.snapshot result, written to `file` and read back:
// straight RGBA.
inline Result<RgbaImage, std::string> read_snapshot(const json::Value& result, const std::filesystem::path& file) {
  if (!result.is_object() || !result.contains("data")) return fail(std::string("no data"));
  const auto bytes = decode_canonical_base64(result["data"].get<std::string>(), 64u << 20);
  if (!bytes) return fail(std::string("not base64"));
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return read_png(file);
}

// The SHA-256 of a canvas.snapshot result's pixels (straight RGBA); the PNG
// is left in `file`.
inline Result<std::string, std::string> snapshot_pixel_digest(const json::Value& result,
                                                              const std::filesystem::path& file) {
  auto image = read_snapshot(result, file);
  if (!image.ok()) return fail(image.error());
  return digest_of(image->rgba);
}

// The same lines through `tavelu-cli run` with its configuration in
// `folder`/headless-config: the answers, one per line, or why there are none.
inline Result<std::vector<json::Value>, std::string> run_headless_script(const std::filesystem::path& folder,
                                                                         const std::vector<json::Value>& lines) {
  std::string script;
  for (const json::Value& line : lines) script += line.dump() + "\n";
  const std::filesystem::path file = folder / "headless.jsonl";
  std::ofstream(file) << script;
  std::filesystem::create_directories(folder / "headless-config");
  auto ran = platform::run_program({TAVELU_CLI, "run", file.string(), "--config-dir", (folder / "headless-config").string()},
                                   {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                    .own_process_group = false});
  if (!ran) return fail(ran.error().text);
  if (!ran->status.success()) return fail(ran->output);
  std::vector<json::Value> answers;
  std::size_t start = 0;
  while (start < ran->output.size()) {
    const std::size_t end = ran->output.find('\n', start);
    const std::string line = ran->output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) {
      auto value = json::parse(line);
      if (!value) return fail("unreadable answer: " + line);
      answers.push_back(std::move(value).value());
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return answers;
}

}  // namespace tavelu::test
