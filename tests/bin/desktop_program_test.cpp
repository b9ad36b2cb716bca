// The desktop program as a user starts it, on a virtual X screen: the
// preview picture and what the run leaves behind, the action service that
// tavelu-cli attaches to (the title follows the document), the close that
// asks about unsaved changes and withdraws session.json, and the start
// without a display.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/local_socket.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path desktop = TAVELU_DESKTOP;
const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The themes' window and panel colours (graphite, the default).
constexpr std::uint32_t window_colour = 0x18171DFFu;
constexpr std::uint32_t panel_colour = 0x24222BFFu;

bool socket_of(pid_t pid) {
  auto folder = platform::private_socket_directory();
  if (!folder) return false;
  const std::string prefix = "tavelu-" + std::to_string(pid) + "-";
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(*folder, code)) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::string, std::string> run_cli(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{cli.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto ran = platform::run_program(argv, {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                          .own_process_group = false});
  if (!ran) return fail(ran.error().text);
  if (!ran->status.success()) return fail("status " + std::to_string(ran->status.code) + ": " + ran->output);
  return std::move(ran->output);
}

TEST(XvfbDesktop, ThePreviewIsTheWindowAndTheRunLeavesNothingElse) {
  const fs::path folder = desktop_test_folder(folders, "desktop-preview");
  const fs::path config = folder / "C";
  const fs::path shots = folder / "shots";
  fs::create_directories(shots);
  const fs::path out = shots / "out.png";
  auto session = XvfbSession::start({desktop.string(), "--config-dir", config.string(), "--preview", out.string()},
                                    folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const pid_t program = session->program_id();
  std::optional<platform::ExitStatus> status;
  bool served = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!status && std::chrono::steady_clock::now() < deadline) {
    served = served || fs::exists(config / "session.json") || socket_of(program);
    status = session->wait_for_exit(20ms);
  }
  ASSERT_TRUE(status.has_value()) << "the preview did not end";
  EXPECT_TRUE(status->success()) << status->code;
  EXPECT_FALSE(served);
  EXPECT_FALSE(fs::exists(config / "session.json"));
  EXPECT_FALSE(socket_of(program));
  EXPECT_EQ(names_in(shots), std::vector<std::string>{"out.png"});

  auto check = platform::run_program({"pngcheck", "-v", out.string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
  ASSERT_TRUE(check.ok());
  EXPECT_TRUE(check->status.success()) << check->output;
  EXPECT_NE(check->output.find("1360 x 920 image, 32-bit RGB+alpha, non-interlaced"), std::string::npos)
      << check->output;

  auto picture = read_png(out);
  ASSERT_TRUE(picture.ok()) << picture.error();
  // The caption strip across the top, the canvas below it (the blank
  // document over the checker in the middle of its backdrop, the view bar
  // strip under it), the status line at the bottom; the window buttons
  // drawn at the strip's right end.
  EXPECT_EQ(picture->pixel(700, 10), window_colour);
  EXPECT_EQ(picture->pixel(20, 400), window_colour);
  const std::uint32_t document = picture->pixel(700, 400);
  EXPECT_TRUE(document == 0xFDFDFDFFu || document == 0xF3F5F7FFu) << std::hex << document;
  EXPECT_EQ(picture->pixel(700, 880), panel_colour);
  EXPECT_EQ(picture->pixel(1000, 908), window_colour);
  bool close_glyph = false;
  for (std::uint32_t y = 8; y < 28; ++y) {
    for (std::uint32_t x = 1327; x < 1347; ++x) close_glyph = close_glyph || picture->pixel(x, y) != window_colour;
  }
  EXPECT_TRUE(close_glyph);
}

TEST(XvfbDesktop, ServesAttachedCallsAndAsksBeforeClosingChanges) {
  const fs::path folder = desktop_test_folder(folders, "desktop-attach");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  auto session = XvfbSession::start({desktop.string(), "--config-dir", config.string()}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("Untitled — TaVeLu", 30s);
  ASSERT_TRUE(window.has_value());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(endpoint) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(endpoint));

  auto listing = run_cli({"actions", "--attach", endpoint.string()});
  ASSERT_TRUE(listing.ok()) << listing.error();
  EXPECT_NE(listing->find("\"id\":\"layer.add\""), std::string::npos);
  auto added = run_cli({"call", "layer.add", "{}", "--attach", endpoint.string()});
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_NE(added->find("\"layer_id\":2"), std::string::npos) << *added;

  std::string title;
  const auto title_deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < title_deadline) {
    auto name = session->run({"xdotool", "getwindowname", std::to_string(*window)});
    if (name.ok()) title = *name;
    if (title == "* Untitled — TaVeLu\n") break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(title, "* Untitled — TaVeLu\n");

  // The window's own close button, then Yes in the question.
  const auto frame = session->geometry(*window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(session
                  ->xdotool({"mousemove", std::to_string(frame->x + frame->width - 23), std::to_string(frame->y + 18),
                             "click", "1"})
                  .ok());
  const auto question = session->wait_for_window("TaVeLu", 30s);
  ASSERT_TRUE(question.has_value());
  EXPECT_TRUE(session->running());
  const auto box = session->wait_for_geometry(*question, [](const XWindowGeometry& g) { return g.viewable; }, 10s);
  ASSERT_TRUE(box.has_value());
  // Yes ends the program, and with it the X server: xdotool may lose its
  // connection before it returns, so only the exit below tells.
  (void)session->xdotool(
      {"mousemove", std::to_string(box->x + box->width - 50), std::to_string(box->y + box->height - 25), "click", "1"});
  const auto status = session->wait_for_exit(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success()) << status->code;
  EXPECT_FALSE(fs::exists(endpoint));
  EXPECT_TRUE(fs::exists(config / "TaVeLu.workspace.ini"));
}

TEST(XvfbDesktop, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
  const fs::path folder = desktop_test_folder(folders, "desktop-no-display");
  const fs::path log = folder / "run.log";
  auto child = platform::ChildProcess::start(
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", desktop.string(), "--config-dir", (folder / "C").string()},
      {.environment = {}, .capture_output = false, .log_file = log, .own_process_group = false});
  ASSERT_TRUE(child.ok());
  const auto status = child->wait_for(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("TaVeLu Failed to Start: ")) << text.str();
  EXPECT_FALSE(fs::exists(folder / "C" / "session.json"));
}

}  // namespace
}  // namespace tavelu::test
