#pragma once
// A program on a virtual X screen of its own: Xvfb picks a free display
// itself (`-displayfd`) with a key of the session's own, and the tools that
// look at the program and drive it run on the same display. Ending the
// session ends the server and the program with it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "windowing/screen_geometry.h"

namespace tavelu::test {

// How long a desktop test waits for a condition (a window, a file, a state,
// a pixel) before it gives up: long, so that a machine loaded many times
// over only makes the test slower.
inline constexpr std::chrono::seconds patience{90};

// Waits for `done`, asked again every `interval`, at most `patience`;
// whether it came.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

struct XWindowGeometry {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool viewable = false;
  bool operator==(const XWindowGeometry&) const = default;
};

class XvfbSession {
 public:
  // Starts `argv` on a `screen`-sized display; `folder` keeps the display
  // name, the authority file and the server's log. Waits until the program
  // runs on the display.
  static Result<XvfbSession, std::string> start(const std::vector<std::string>& argv,
                                                const std::filesystem::path& folder,
                                                windowing::ScreenSize screen = {1920, 1200});

  XvfbSession(XvfbSession&&) = default;
  XvfbSession& operator=(XvfbSession&&) = default;
  ~XvfbSession();

  const std::string& display() const { return display_; }
  // The program's own process (the one the session's shell started).
  pid_t program_id() const { return program_; }
  // Whether the program (and the server) still run.
  bool running();
  // Waits at most `limit` for the program to end: its exit status (the
  // server ends with it), absent while it still runs.
  std::optional<platform::ExitStatus> wait_for_exit(std::chrono::milliseconds limit);

  // Runs a tool on the display; its standard output.
  Result<std::string, std::string> run(const std::vector<std::string>& argv) const;
  // Starts a tool on the display that runs beside the test (its output
  // goes to the tools' log); the caller ends it.
  Result<platform::ChildProcess, std::string> start_tool(const std::vector<std::string>& argv) const;

  // The first mapped window whose name is exactly `title`, once it appears.
  std::optional<std::uint64_t> wait_for_window(std::string_view title, std::chrono::milliseconds limit) const;
  std::optional<XWindowGeometry> geometry(std::uint64_t window) const;
  // Waits until `accept` holds for the window's geometry; the last one seen.
  std::optional<XWindowGeometry> wait_for_geometry(std::uint64_t window,
                                                   const std::function<bool(const XWindowGeometry&)>& accept,
                                                   std::chrono::milliseconds limit) const;
  // `xprop -id` of one property, as xprop prints it.
  Result<std::string, std::string> property(std::uint64_t window, std::string_view name) const;

  // How one step of input is given, so that the program takes the steps
  // one frame at a time, as a hand gives them: the settle sends the step
  // (`send`, the xdotool arguments `step`) and returns once the program has
  // taken it (the desktop program: it answered an attached call in a later
  // frame; the probe: its log shows the step). Without one, a step is only
  // sent.
  using Send = std::function<Result<void, std::string>()>;
  using Settle = std::function<Result<void, std::string>(const std::vector<std::string>& step, const Send& send)>;
  void set_settle(Settle settle) { settle_ = std::move(settle); }
  // xdotool with `arguments`, through the settle.
  Result<void, std::string> step(const std::vector<std::string>& arguments) const;

  // Moves to `from`, presses the primary button, moves in `steps` to `to`,
  // releases: one step each.
  Result<void, std::string> drag(windowing::ScreenPoint from, windowing::ScreenPoint to, int steps = 8) const;
  // Moves to `at`, then clicks `button` there: two steps.
  Result<void, std::string> click(windowing::ScreenPoint at, int button = 1) const;
  Result<void, std::string> xdotool(const std::vector<std::string>& arguments) const;

  // The whole screen.
  Result<RgbaImage, std::string> screenshot() const;

 private:
  platform::ChildOptions tool_options(bool capture_output) const;

  XvfbSession(platform::ChildProcess child, std::filesystem::path folder, std::string display, pid_t program)
      : child_(std::move(child)), folder_(std::move(folder)), display_(std::move(display)), program_(program) {}

  platform::ChildProcess child_;
  std::filesystem::path folder_;
  std::string display_;
  pid_t program_ = -1;
  Settle settle_;
};

// A fresh folder of this test's own under `base` (usually TAVELU_BINARY_DIR
// "/desktop-tests"), named `name` and a unique tail, so runs side by side
// never share one. It is removed when the test passes and kept, with its
// screenshots, when it fails or TAVELU_KEEP_TEST_FOLDERS is set. Outside a
// test (a benchmark) it is removed when the program ends.
std::filesystem::path desktop_test_folder(const std::filesystem::path& base, std::string_view name);

}  // namespace tavelu::test
