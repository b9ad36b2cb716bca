// The window system on a real X server: the probe program under Xvfb,
// looked at with xwininfo and xprop, driven with xdotool.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/rgba_image.h"
#include "platform/child_process.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path probe_program = TAVELU_BINARY_DIR "/bin/tavelu_window_probe";
const std::filesystem::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The probe's picture: a 64 x 64 texture at (40, 60) of each window, a red
// block at (160, 60); its main window opens at (40, 40).
constexpr std::int32_t main_x = 40;
constexpr std::int32_t main_y = 40;

std::uint32_t pattern_pixel(std::uint32_t x, std::uint32_t y) {
  // The probe's rectangle update: white at (8..15, 8..15).
  if (x >= 8 && x < 16 && y >= 8 && y < 16) return 0xFFFFFFFFu;
  const std::uint32_t r = x * 4;
  const std::uint32_t g = y * 4;
  const std::uint32_t b = ((x / 8 + y / 8) % 2) != 0 ? 255 : 0;
  return (r << 24) | (g << 16) | (b << 8) | 255;
}

bool wait_for_file(const std::filesystem::path& path) {
  return eventually([&] { return std::filesystem::exists(path); });
}

std::vector<std::string> event_lines(const std::filesystem::path& folder) {
  std::ifstream in(folder / "events");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until the probe's event log holds `line`.
bool wait_for_event(const std::filesystem::path& folder, const std::string& line) {
  return eventually([&] {
    const auto lines = event_lines(folder);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  });
}

// What the probe's main window has taken: frames drawn, whether a move or
// resize loop runs, primary presses and releases, key presses.
struct ProbeCounts {
  std::uint64_t frames = 0;
  int loop = 0;
  std::uint64_t presses = 0;
  std::uint64_t releases = 0;
  std::uint64_t keys = 0;
};

ProbeCounts probe_counts(const std::filesystem::path& folder) {
  std::ifstream in(folder / "frames");
  ProbeCounts counts;
  in >> counts.frames >> counts.loop >> counts.presses >> counts.releases >> counts.keys;
  return counts;
}

// Whether the probe took `step`, given its counts before: a press started
// a loop or reached its frames, a release ended one or reached them, a key
// reached them (a frame drawn after the step may be one still due for the
// step before; a loop takes its keys itself), any other step was followed
// by a frame. A press is read where the pointer is when the probe reads
// it, so the next step waits for it to be read.
bool took(const std::vector<std::string>& step, const ProbeCounts& before, const ProbeCounts& now) {
  if (step.front() == "mousedown") return (before.loop == 0 && now.loop == 1) || now.presses > before.presses;
  if (step.front() == "mouseup") return (before.loop == 1 && now.loop == 0) || now.releases > before.releases;
  if (step.front() == "key" && before.loop == 0) return now.keys > before.keys;
  return now.frames > before.frames;
}

// The probe on its screen, ready: its window mapped and its capture
// written. Each step of input then waits for the probe to draw a frame
// after it (every step here reaches the probe's window).
struct Probe {
  std::optional<XvfbSession> session;
  std::optional<std::uint64_t> window;
};

::testing::AssertionResult start_probe(Probe& probe, const std::filesystem::path& folder,
                                       const std::vector<std::string>& options = {},
                                       windowing::ScreenSize screen = {1920, 1200}) {
  std::vector<std::string> argv{probe_program.string(), folder.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  auto started = XvfbSession::start(argv, folder, screen);
  if (!started.ok()) return ::testing::AssertionFailure() << started.error();
  probe.session.emplace(std::move(*started));
  probe.window = probe.session->wait_for_window("TaVeLu probe", patience);
  if (!probe.window) return ::testing::AssertionFailure() << "no probe window";
  if (!wait_for_file(folder / "captured")) return ::testing::AssertionFailure() << "no capture";
  probe.session->set_settle(
      [folder](const std::vector<std::string>& step, const XvfbSession::Send& send) -> Result<void, std::string> {
        const ProbeCounts before = probe_counts(folder);
        if (auto sent = send(); !sent) return sent;
        if (!eventually([&] { return took(step, before, probe_counts(folder)); }))
          return fail("the probe did not take " + step.front());
        return {};
      });
  return ::testing::AssertionSuccess();
}

TEST(XvfbWindow, AnUndecoratedWindowResizesByItsEdgesDownToItsMinimum) {
  const auto folder = desktop_test_folder(folders, "undecorated");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder));
  XvfbSession& session = *probe.session;
  const std::uint64_t window = *probe.window;

  EXPECT_EQ(session.geometry(window), (XWindowGeometry{main_x, main_y, 1360, 920, true}));
  // No frame: a child of the root itself, and a hint that no manager may decorate it.
  const auto tree = session.run({"xwininfo", "-children", "-id", std::to_string(window)});
  ASSERT_TRUE(tree.ok());
  EXPECT_NE(tree->find("(the root window)"), std::string::npos) << *tree;
  const auto hints = session.property(window, "_MOTIF_WM_HINTS");
  ASSERT_TRUE(hints.ok());
  EXPECT_NE(hints->find("= 0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos) << *hints;

  // The right edge band, dragged out by 100 pixels.
  ASSERT_TRUE(session.drag({main_x + 1360 - 2, main_y + 400}, {main_x + 1460 - 2, main_y + 400}).ok());
  auto grown = session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.width == 1460; }, patience);
  EXPECT_EQ(grown, (XWindowGeometry{main_x, main_y, 1460, 920, true}));
  // The bottom-right corner, dragged far in: the window stops at 960 x 680.
  ASSERT_TRUE(session.drag({main_x + 1460 - 2, main_y + 920 - 2}, {main_x + 100, main_y + 100}).ok());
  auto least = session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.width == 960; }, patience);
  EXPECT_EQ(least, (XWindowGeometry{main_x, main_y, 960, 680, true}));
  // The top edge band moves the top and keeps the bottom.
  ASSERT_TRUE(session.drag({main_x + 400, main_y + 1}, {main_x + 400, main_y - 29}).ok());
  auto taller = session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.height == 710; }, patience);
  EXPECT_EQ(taller, (XWindowGeometry{main_x, main_y - 30, 960, 710, true}));

  // What the screen shows is what the window drew, at its place, once it
  // has drawn at that size.
  const std::int32_t top = main_y - 30;
  Result<RgbaImage, std::string> screen = fail(std::string("no screenshot"));
  eventually([&] {
    screen = session.screenshot();
    return !screen.ok() || screen->pixel(main_x + 160 + 20, static_cast<std::uint32_t>(top + 60 + 20)) == 0xE63C28FFu;
  });
  ASSERT_TRUE(screen.ok()) << screen.error();
  ASSERT_TRUE(write_png(folder / "screen.png", *screen).ok());
  EXPECT_EQ(screen->pixel(main_x + 160 + 20, static_cast<std::uint32_t>(top + 60 + 20)), 0xE63C28FFu);
  for (std::uint32_t y = 0; y < 64; y += 9) {
    for (std::uint32_t x = 0; x < 64; x += 7) {
      EXPECT_EQ(screen->pixel(main_x + 40 + x, static_cast<std::uint32_t>(top + 60) + y), pattern_pixel(x, y));
    }
  }
  // Outside the window the screen stays black.
  EXPECT_EQ(screen->pixel(main_x + 960 + 5, 500) & 0xFFFFFF00u, 0u);
}

TEST(XvfbWindow, TwoWindowsShareATextureAndReadBackTheSamePixels) {
  const auto folder = desktop_test_folder(folders, "shared-texture");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder, {"--second"}));
  XvfbSession& session = *probe.session;
  const auto second_window = session.wait_for_window("TaVeLu probe 2", patience);
  ASSERT_TRUE(second_window.has_value());
  const auto main_image = read_png(folder / "main.png");
  const auto second_image = read_png(folder / "second.png");
  ASSERT_TRUE(main_image.ok() && second_image.ok());
  EXPECT_EQ(main_image->width, 1360u);
  EXPECT_EQ(second_image->width, 400u);
  const RgbaImage first = main_image->crop(40, 60, 64, 64);
  const RgbaImage second = second_image->crop(40, 60, 64, 64);
  EXPECT_EQ(first.rgba, second.rgba);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(second.pixel(x, y), pattern_pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(second_image->pixel(160 + 20, 60 + 20), 0xE63C28FFu);
  // The second window is kept above its owner.
  const auto owner = session.property(*second_window, "WM_TRANSIENT_FOR");
  ASSERT_TRUE(owner.ok());
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(*probe.window));
  EXPECT_NE(owner->find(hex), std::string::npos) << *owner;
}

// A window opened during another's frame takes the GL context for its own;
// the frame that opened it still draws and reads back its own window.
TEST(XvfbWindow, AWindowOpenedDuringAFrameLeavesThatFramesPictureWhole) {
  const auto folder = desktop_test_folder(folders, "second-in-frame");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder, {"--second-in-frame"}));
  ASSERT_TRUE(probe.session->wait_for_window("TaVeLu probe 2", patience).has_value());
  const auto main_image = read_png(folder / "main.png");
  ASSERT_TRUE(main_image.ok());
  ASSERT_EQ(main_image->width, 1360u);
  ASSERT_EQ(main_image->height, 920u);
  EXPECT_EQ(main_image->pixel(160 + 20, 60 + 20), 0xE63C28FFu);
  EXPECT_EQ(main_image->pixel(40 + 20, 60 + 40), pattern_pixel(20, 40));
  // Far outside the second window's 400 x 300: the main window's own
  // background, not what another framebuffer held.
  EXPECT_EQ(main_image->pixel(1000, 700), main_image->pixel(1300, 100));
  EXPECT_EQ(main_image->pixel(1000, 700) & 0xFFu, 0xFFu);
}

TEST(XvfbWindow, ACaptionDragMovesTheWindowAndDropsOnceAndEscapeCancelsIt) {
  const auto folder = desktop_test_folder(folders, "move-loop");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder));
  XvfbSession& session = *probe.session;
  const std::uint64_t window = *probe.window;

  ASSERT_TRUE(session.drag({main_x + 300, main_y + 10}, {main_x + 500, main_y + 110}).ok());
  const auto moved =
      session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.x == main_x + 200; }, patience);
  EXPECT_EQ(moved, (XWindowGeometry{main_x + 200, main_y + 100, 1360, 920, true}));
  EXPECT_TRUE(wait_for_event(folder, "drop 540 150"));

  // Escape before the release: back where it was, and no drop point.
  for (const std::vector<std::string>& step :
       std::vector<std::vector<std::string>>{{"mousemove", "600", "150"}, {"mousedown", "1"},
                                             {"mousemove", "700", "250"}, {"mousemove", "720", "260"},
                                             {"key", "Escape"},           {"mousemove", "800", "300"},
                                             {"mouseup", "1"}})
    ASSERT_TRUE(session.step(step).ok()) << step.front();
  const auto back =
      session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.x == main_x + 200; }, patience);
  EXPECT_EQ(back, (XWindowGeometry{main_x + 200, main_y + 100, 1360, 920, true}));
  const auto lines = event_lines(folder);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("drop"); }), 1);
}

TEST(XvfbWindow, MaximiseFillsTheWorkAreaAndRestoreGivesThePlaceBack) {
  const auto folder = desktop_test_folder(folders, "maximise");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder, {}, {1600, 1000}));
  XvfbSession& session = *probe.session;
  const std::uint64_t window = *probe.window;
  ASSERT_TRUE(session.step({"mousemove", "400", "400"}).ok());
  ASSERT_TRUE(session.step({"key", "m"}).ok());
  const auto full = session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.width == 1600; }, patience);
  EXPECT_EQ(full, (XWindowGeometry{0, 0, 1600, 1000, true}));
  // A maximised window has no edges: a press on its border does not resize it.
  ASSERT_TRUE(session.drag({1598, 500}, {1400, 500}).ok());
  EXPECT_EQ(session.geometry(window), (XWindowGeometry{0, 0, 1600, 1000, true}));
  ASSERT_TRUE(session.step({"key", "r"}).ok());
  const auto restored =
      session.wait_for_geometry(window, [](const XWindowGeometry& g) { return g.width == 1360; }, patience);
  EXPECT_EQ(restored, (XWindowGeometry{main_x, main_y, 1360, 920, true}));
}

TEST(XvfbWindow, EnterOnTheZenityConfirmationAnswersNo) {
  if (!platform::find_program_on_path("zenity")) GTEST_SKIP() << "zenity is not installed";
  const auto folder = desktop_test_folder(folders, "confirmation");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder));
  XvfbSession& session = *probe.session;
  ASSERT_TRUE(session.step({"mousemove", "400", "400"}).ok());
  ASSERT_TRUE(session.xdotool({"key", "q"}).ok());
  // The question, captioned "TaVeLu", asks before anything else happens.
  const auto question = session.wait_for_window("TaVeLu", patience);
  ASSERT_TRUE(question.has_value());
  const auto shape =
      session.wait_for_geometry(*question, [](const XWindowGeometry& g) { return g.width > 50; }, patience);
  ASSERT_TRUE(shape.has_value());
  EXPECT_TRUE(event_lines(folder).empty());
  // Drawn, so it takes keys: a light face where the screen was black.
  Result<RgbaImage, std::string> screen = fail(std::string("no screenshot"));
  eventually([&] {
    screen = session.screenshot();
    return !screen.ok() || (screen->pixel(static_cast<std::uint32_t>(shape->x + shape->width / 2),
                                          static_cast<std::uint32_t>(shape->y + 10)) >> 8) != 0u;
  });
  ASSERT_TRUE(screen.ok()) << screen.error();
  (void)write_png(folder / "question.png", *screen);
  // There is no window manager to give the question the keyboard: give it ourselves.
  ASSERT_TRUE(session
                  .xdotool({"mousemove", std::to_string(shape->x + shape->width / 2),
                            std::to_string(shape->y + shape->height / 2), "windowfocus", "--sync",
                            std::to_string(*question), "key", "Return"})
                  .ok());
  EXPECT_TRUE(wait_for_event(folder, "confirm no"));
}

TEST(XvfbWindow, AWakeFromAnotherThreadAndARepaintDeadlineEachBringAFrame) {
  const auto folder = desktop_test_folder(folders, "wake");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder, {"--wake", "--repaint-after", "400"}));
  EXPECT_TRUE(wait_for_event(folder, "woken"));
  EXPECT_TRUE(wait_for_event(folder, "repaint"));
}

TEST(XvfbWindow, AFrameAskedForAfterAPauseComesWithNoMoreInput) {
  const auto folder = desktop_test_folder(folders, "frame-after");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder, {"--frame-after", "400"}));
  EXPECT_TRUE(wait_for_event(folder, "frame after"));
}

TEST(XvfbWindow, PointerMovesFasterThanTheDisplayRefreshShareFrames) {
  const auto folder = desktop_test_folder(folders, "pacing");
  Probe probe;
  ASSERT_TRUE(start_probe(probe, folder));
  const ProbeCounts before = probe_counts(folder);
  // Forty moves two milliseconds apart, then a key that says they are over.
  std::vector<std::string> moves;
  for (int i = 0; i < 40; ++i)
    moves.insert(moves.end(), {"mousemove", std::to_string(main_x + 200 + 5 * i), std::to_string(main_y + 300),
                               "sleep", "0.002"});
  moves.insert(moves.end(), {"key", "k"});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(probe.session->xdotool(moves));
  ASSERT_TRUE(eventually([&] { return probe_counts(folder).keys > before.keys; }));
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t frames = probe_counts(folder).frames - before.frames;
  // Frames come at the display's refresh, whatever the input's rate: far
  // fewer than one a move, and never more than 125 a second.
  EXPECT_GT(frames, 0u);
  EXPECT_LE(frames, static_cast<std::uint64_t>(elapsed / 8 + 3)) << elapsed << " ms";
}

}  // namespace
}  // namespace tavelu::test
