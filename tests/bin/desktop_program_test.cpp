// The desktop program as a user starts it, on a virtual X screen: the
// preview picture and what the run leaves behind, the action service that
// tavelu-cli attaches to (the title follows the document), the close that
// asks about unsaved changes and withdraws session.json, and the start
// without a display.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "platform/journal_file.h"
#include "platform/local_socket.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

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
// Behind the document in the canvas.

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

// The live replay journals of the process, in this test's runtime folder.
std::vector<fs::path> journals_of(pid_t pid) {
  std::vector<fs::path> found;
  auto folder = platform::private_journal_directory();
  if (!folder) return found;
  const std::string prefix = std::to_string(pid) + "-";
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(*folder, code))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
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
  const auto deadline = std::chrono::steady_clock::now() + patience;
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
  // strip with the status line under it, down to the window's margin); the
  // window buttons drawn at the strip's right end.
  EXPECT_EQ(picture->pixel(700, 10), window_colour);
  EXPECT_EQ(picture->pixel(20, 400), graphite_backdrop);
  const std::uint32_t document = picture->pixel(700, 400);
  EXPECT_TRUE(document == 0xFDFDFDFFu || document == 0xF3F5F7FFu) << std::hex << document;
  EXPECT_EQ(picture->pixel(700, 900), panel_colour);
  EXPECT_EQ(picture->pixel(1000, 918), window_colour);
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
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();

  auto listing = run_cli({"actions", "--attach", endpoint.string()});
  ASSERT_TRUE(listing.ok()) << listing.error();
  EXPECT_NE(listing->find("\"id\":\"layer.add\""), std::string::npos);
  auto added = run_cli({"call", "layer.add", "{}", "--attach", endpoint.string()});
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_NE(added->find("\"layer_id\":2"), std::string::npos) << *added;

  std::string title;
  eventually([&] {
    auto name = session->run({"xdotool", "getwindowname", std::to_string(*window)});
    if (name.ok()) title = *name;
    return title == "* Untitled — TaVeLu\n";
  });
  EXPECT_EQ(title, "* Untitled — TaVeLu\n");

  // The window's own close button, then Yes in the question.
  const auto frame = session->geometry(*window);
  ASSERT_TRUE(frame.has_value());
  // The question's window is the condition to wait for: the frame may wait
  // on it, so the click goes without a settle.
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + frame->width - 23), std::to_string(frame->y + 18)})
                  .ok());
  ASSERT_TRUE(session->xdotool({"click", "1"}).ok());
  const auto question = session->wait_for_window("TaVeLu", patience);
  ASSERT_TRUE(question.has_value());
  EXPECT_TRUE(session->running());
  const auto box =
      session->wait_for_geometry(*question, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(box.has_value());
  // Yes ends the program, and with it the X server: xdotool may lose its
  // connection before it returns, so only the exit below tells.
  (void)session->xdotool(
      {"mousemove", std::to_string(box->x + box->width - 50), std::to_string(box->y + box->height - 25), "click", "1"});
  const auto status = session->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success()) << status->code;
  EXPECT_FALSE(fs::exists(endpoint));
  EXPECT_TRUE(fs::exists(config / "TaVeLu.workspace.ini"));
}

// Each theme's preview: its background behind the caption strip, its panel
// fill in the Layers panel, the search box lighter (graphite) or darker than
// the strip, the mark in the accent at its top-left corner.
TEST(XvfbDesktop, EachThemeShowsItsOwnColours) {
  struct ThemeCase {
    const char* theme;
    std::uint32_t background, panel;
  };
  const ThemeCase cases[] = {{"graphite", 0x18171DFFu, 0x24222BFFu},
                             {"light", 0xE8E4EEFFu, 0xFCFBFEFFu},
                             {"warm", 0xEBE3DAFFu, 0xFDF9F4FFu}};
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.theme);
    const fs::path folder = desktop_test_folder(folders, std::string("desktop-theme-") + c.theme);
    const fs::path config = folder / "C";
    fs::create_directories(config);
    std::ofstream(config / "settings.json") << "{\"ui\": {\"theme\": \"" << c.theme << "\"}}";
    const fs::path out = folder / (std::string(c.theme) + ".png");
    auto session = XvfbSession::start({desktop.string(), "--config-dir", config.string(), "--preview", out.string()},
                                      folder);
    ASSERT_TRUE(session.ok()) << session.error();
    const auto status = session->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->success()) << status->code;
    auto picture = read_png(out);
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture->pixel(430, 10), c.background);
    EXPECT_EQ(picture->pixel(1000, 918), c.background);
    // Under the Layers panel's one row.
    EXPECT_EQ(picture->pixel(1200, 820), c.panel);
    // The search box, left of its placeholder text.
    EXPECT_NE(picture->pixel(490, 22), c.background);
    // The mark's first colour is the accent #B8A2E4.
    const std::uint32_t mark = picture->pixel(10, 22);
    EXPECT_GT(mark >> 24, 0x90u) << std::hex << mark;
  }
}

// A double click on the empty strip maximises the window to the screen's
// work area and another restores it; the close button of a document
// without changes ends the program with status 0.
TEST(XvfbDesktop, TheCaptionMaximisesAndTheCloseButtonEndsTheProgram) {
  const fs::path folder = desktop_test_folder(folders, "desktop-caption");
  std::optional<XvfbSession> session;
  // The window at its smallest on a screen hardly larger.
  const windowing::ScreenSize screen{1000, 720};
  const auto window = start_attached_desktop(folder, session, screen);
  ASSERT_TRUE(window.ok()) << window.error();
  ASSERT_TRUE(session->xdotool({"windowsize", std::to_string(*window), "960", "680"}).ok());
  const auto restored = session->wait_for_geometry(
      *window, [](const XWindowGeometry& g) { return g.viewable && g.width == 960 && g.height == 680; }, patience);
  ASSERT_TRUE(restored.has_value());
  ASSERT_EQ(restored->width, 960);
  // A double click: two clicks close in the server's time, which the
  // program reads its presses by, however far apart its frames take them.
  const auto double_click = [&](const XWindowGeometry& from,
                                      const std::function<bool(const XWindowGeometry&)>& accept)
      -> std::optional<XWindowGeometry> {
    // The strip's empty stretch between the search box and the buttons.
    if (!session->step({"mousemove", std::to_string(from.x + from.width - 200), std::to_string(from.y + 20)}).ok() ||
        !session->step({"click", "--repeat", "2", "--delay", "1", "1"}).ok())
      return std::nullopt;
    return session->wait_for_geometry(*window, accept, patience);
  };
  const auto maximised = double_click(
      *restored, [&](const XWindowGeometry& g) { return g.width == screen.width && g.height >= 700; });
  ASSERT_TRUE(maximised.has_value());
  EXPECT_EQ(maximised->width, screen.width);
  const auto back =
      double_click(*maximised, [&](const XWindowGeometry& g) { return g.width == restored->width; });
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->height, restored->height);
  // The close button: the last 42 points of the strip's content.
  (void)session->step({"mousemove", std::to_string(back->x + back->width - 27), std::to_string(back->y + 22)});
  (void)session->xdotool({"click", "1"});
  const auto status = session->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success()) << status->code;
}

// The revision an attached call's answer reports.
std::uint64_t answered_revision(const std::string& output) {
  auto value = json::parse(output);
  if (!value.ok() || !value->is_object() || !value->contains("revision")) return UINT64_MAX;
  return (*value)["revision"].get<std::uint64_t>();
}

// Through the pipe: a request opens the New Canvas dialog on screen, and a
// pan or zoom leaves the revision a client read, so its next edit holds.
TEST(XvfbDesktop, ARequestShowsTheNewCanvasDialogAndAViewChangeKeepsTheRevision) {
  const fs::path folder = desktop_test_folder(folders, "desktop-requests");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame = session->geometry(*window);
  ASSERT_TRUE(frame.has_value());

  // The dialog's rows around the window's middle: what changed there since
  // the picture before the request.
  auto before = session->screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  const auto dialog_pixels = [&](const RgbaImage& shot) {
    int differing = 0;
    const auto cx = static_cast<std::uint32_t>(frame->x + frame->width / 2);
    const auto cy = static_cast<std::uint32_t>(frame->y + frame->height / 2);
    for (std::uint32_t y = cy - 30; y < cy + 30; ++y)
      for (std::uint32_t x = cx - 80; x < cx + 80; ++x) differing += shot.pixel(x, y) != before->pixel(x, y) ? 1 : 0;
    return differing;
  };
  auto opened = run_cli({"call", "ui.dispatch", R"({"id":"command","value":"New"})", "--attach", endpoint.string()});
  ASSERT_TRUE(opened.ok()) << opened.error();
  int shown = 0;
  eventually(
      [&] {
        auto shot = session->screenshot();
        EXPECT_TRUE(shot.ok()) << shot.error();
        if (!shot.ok()) return true;
        shown = dialog_pixels(*shot);
        if (shown >= 2000) {
          EXPECT_TRUE(write_png(folder / "new-canvas.png", *shot).ok());
        }
        return shown >= 2000;
      },
      100ms);
  EXPECT_GE(shown, 2000) << "the New Canvas dialog did not show";

  auto added = run_cli({"call", "layer.add", "{}", "--attach", endpoint.string()});
  ASSERT_TRUE(added.ok()) << added.error();
  const std::uint64_t read_at = answered_revision(*added);
  ASSERT_NE(read_at, UINT64_MAX) << *added;
  auto viewed = run_cli({"call", "view.set", R"({"zoom":2,"pan_x":40,"pan_y":-12,"fit":false})", "--attach",
                         endpoint.string()});
  ASSERT_TRUE(viewed.ok()) << viewed.error();
  EXPECT_EQ(answered_revision(*viewed), read_at) << *viewed;
  const std::string edit = R"({"expected_revision":)" + std::to_string(read_at) +
                           R"(,"steps":[{"id":"a","action":"layer.add"}]})";
  auto edited = run_cli({"call", "pipeline.run", edit, "--attach", endpoint.string()});
  ASSERT_TRUE(edited.ok()) << edited.error();
  EXPECT_EQ(answered_revision(*edited), read_at + 1) << *edited;
  // One revision late, the same edit is refused.
  auto stale = run_cli({"call", "pipeline.run", edit, "--attach", endpoint.string()});
  EXPECT_FALSE(stale.ok());
}

// Killed, the program leaves its journal, its socket and its session file;
// an attached client is told it does not run, and the next start of the
// program removes what it left.
TEST(XvfbDesktop, WhatAKilledProgramLeftGoesAtTheNextStart) {
  const fs::path folder = desktop_test_folder(folders, "desktop-killed");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> first;
  const auto window = start_attached_desktop(folder, first);
  ASSERT_TRUE(window.ok()) << window.error();
  const pid_t killed = first->program_id();
  ASSERT_TRUE(run_cli({"call", "layer.add", "{}", "--attach", endpoint.string()}).ok());
  ASSERT_TRUE(eventually([&] { return !journals_of(killed).empty(); }));
  const std::vector<fs::path> journals = journals_of(killed);
  ASSERT_TRUE(socket_of(killed));

  ASSERT_EQ(::kill(killed, SIGKILL), 0);
  ASSERT_TRUE(first->wait_for_exit(patience).has_value());
  first.reset();
  for (const fs::path& journal : journals) EXPECT_TRUE(fs::exists(journal)) << journal;
  EXPECT_TRUE(socket_of(killed));
  ASSERT_TRUE(fs::exists(endpoint));
  const fs::path said = folder / "refused.log";
  auto refused = platform::run_program({cli.string(), "call", "canvas.state", "--attach", endpoint.string()},
                                       {.environment = {}, .capture_output = false, .log_file = said,
                                        .own_process_group = false});
  ASSERT_TRUE(refused.ok()) << refused.error().text;
  EXPECT_EQ(refused->status.code, 1);
  std::ifstream log(said);
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(text, "io: The desktop program is not running: process " + std::to_string(killed) +
                      " of the session file has ended\n");

  // The same configuration folder again, the X session in a folder of its own.
  const fs::path again = folder / "again";
  fs::create_directories(again);
  auto second = XvfbSession::start({desktop.string(), "--config-dir", config.string()}, again);
  ASSERT_TRUE(second.ok()) << second.error();
  ASSERT_TRUE(second->wait_for_window("Untitled — TaVeLu", patience).has_value());
  const pid_t started = second->program_id();
  ASSERT_TRUE(eventually([&] {
    auto named = run_cli({"call", "canvas.state", "--attach", endpoint.string()});
    return named.ok() && socket_of(started);
  }));
  for (const fs::path& journal : journals) EXPECT_FALSE(fs::exists(journal)) << journal;
  EXPECT_FALSE(socket_of(killed));
}

TEST(XvfbDesktop, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
  const fs::path folder = desktop_test_folder(folders, "desktop-no-display");
  const fs::path log = folder / "run.log";
  auto child = platform::ChildProcess::start(
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", desktop.string(), "--config-dir", (folder / "C").string()},
      {.environment = {}, .capture_output = false, .log_file = log, .own_process_group = false});
  ASSERT_TRUE(child.ok());
  const auto status = child->wait_for(patience);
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
