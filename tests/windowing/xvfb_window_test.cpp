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

const std::filesystem::path probe = TAVELU_BINARY_DIR "/bin/tavelu_window_probe";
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

bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::vector<std::string> event_lines(const std::filesystem::path& folder) {
  std::ifstream in(folder / "events");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until the probe's event log holds `line`.
bool wait_for_event(const std::filesystem::path& folder, const std::string& line, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    const auto lines = event_lines(folder);
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

TEST(XvfbWindow, AnUndecoratedWindowResizesByItsEdgesDownToItsMinimum) {
  const auto folder = desktop_test_folder(folders, "undecorated");
  auto session = XvfbSession::start({probe.string(), folder.string()}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("TaVeLu probe", 20s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));

  EXPECT_EQ(session->geometry(*window), (XWindowGeometry{main_x, main_y, 1360, 920, true}));
  // No frame: a child of the root itself, and a hint that no manager may decorate it.
  const auto tree = session->run({"xwininfo", "-children", "-id", std::to_string(*window)});
  ASSERT_TRUE(tree.ok());
  EXPECT_NE(tree->find("(the root window)"), std::string::npos) << *tree;
  const auto hints = session->property(*window, "_MOTIF_WM_HINTS");
  ASSERT_TRUE(hints.ok());
  EXPECT_NE(hints->find("= 0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos) << *hints;

  // The right edge band, dragged out by 100 pixels.
  ASSERT_TRUE(session->drag({main_x + 1360 - 2, main_y + 400}, {main_x + 1460 - 2, main_y + 400}).ok());
  auto grown = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.width == 1460; }, 5s);
  EXPECT_EQ(grown, (XWindowGeometry{main_x, main_y, 1460, 920, true}));
  // The bottom-right corner, dragged far in: the window stops at 960 x 680.
  ASSERT_TRUE(session->drag({main_x + 1460 - 2, main_y + 920 - 2}, {main_x + 100, main_y + 100}).ok());
  auto least = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.width == 960; }, 5s);
  EXPECT_EQ(least, (XWindowGeometry{main_x, main_y, 960, 680, true}));
  // The top edge band moves the top and keeps the bottom.
  ASSERT_TRUE(session->drag({main_x + 400, main_y + 1}, {main_x + 400, main_y - 29}).ok());
  auto taller = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.height == 710; }, 5s);
  EXPECT_EQ(taller, (XWindowGeometry{main_x, main_y - 30, 960, 710, true}));

  // What the screen shows is what the window drew, at its place.
  std::this_thread::sleep_for(300ms);
  const auto screen = session->screenshot();
  ASSERT_TRUE(screen.ok()) << screen.error();
  ASSERT_TRUE(write_png(folder / "screen.png", *screen).ok());
  const std::int32_t top = main_y - 30;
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
  auto session = XvfbSession::start({probe.string(), folder.string(), "--second"}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(session->wait_for_window("TaVeLu probe 2", 20s).has_value());
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));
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
  const auto owner = session->property(*session->wait_for_window("TaVeLu probe 2", 1s), "WM_TRANSIENT_FOR");
  const auto main_window = session->wait_for_window("TaVeLu probe", 1s);
  ASSERT_TRUE(owner.ok() && main_window.has_value());
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(*main_window));
  EXPECT_NE(owner->find(hex), std::string::npos) << *owner;
}

// A window opened during another's frame takes the GL context for its own;
// the frame that opened it still draws and reads back its own window.
TEST(XvfbWindow, AWindowOpenedDuringAFrameLeavesThatFramesPictureWhole) {
  const auto folder = desktop_test_folder(folders, "second-in-frame");
  auto session = XvfbSession::start({probe.string(), folder.string(), "--second-in-frame"}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));
  ASSERT_TRUE(session->wait_for_window("TaVeLu probe 2", 20s).has_value());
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
  auto session = XvfbSession::start({probe.string(), folder.string()}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("TaVeLu probe", 20s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));

  ASSERT_TRUE(session->drag({main_x + 300, main_y + 10}, {main_x + 500, main_y + 110}).ok());
  const auto moved = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.x == main_x + 200; }, 5s);
  EXPECT_EQ(moved, (XWindowGeometry{main_x + 200, main_y + 100, 1360, 920, true}));
  EXPECT_TRUE(wait_for_event(folder, "drop 540 150", 5s));

  // Escape before the release: back where it was, and no drop point.
  ASSERT_TRUE(session
                  ->xdotool({"mousemove", "600", "150", "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove",
                             "700", "250", "sleep", "0.2", "mousemove", "720", "260", "sleep", "0.3", "key", "Escape",
                             "sleep", "0.2", "mousemove", "800", "300", "sleep", "0.2", "mouseup", "1", "sleep", "0.3"})
                  .ok());
  const auto back = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.x == main_x + 200; }, 5s);
  EXPECT_EQ(back, (XWindowGeometry{main_x + 200, main_y + 100, 1360, 920, true}));
  const auto lines = event_lines(folder);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("drop"); }), 1);
}

TEST(XvfbWindow, MaximiseFillsTheWorkAreaAndRestoreGivesThePlaceBack) {
  const auto folder = desktop_test_folder(folders, "maximise");
  auto session = XvfbSession::start({probe.string(), folder.string()}, folder, {1600, 1000});
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("TaVeLu probe", 20s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));
  ASSERT_TRUE(session->xdotool({"mousemove", "400", "400", "sleep", "0.2", "key", "m"}).ok());
  const auto full = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.width == 1600; }, 5s);
  EXPECT_EQ(full, (XWindowGeometry{0, 0, 1600, 1000, true}));
  // A maximised window has no edges: a press on its border does not resize it.
  ASSERT_TRUE(session->drag({1598, 500}, {1400, 500}).ok());
  EXPECT_EQ(session->geometry(*window), (XWindowGeometry{0, 0, 1600, 1000, true}));
  ASSERT_TRUE(session->xdotool({"mousemove", "400", "400", "sleep", "0.2", "key", "r"}).ok());
  const auto restored = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.width == 1360; }, 5s);
  EXPECT_EQ(restored, (XWindowGeometry{main_x, main_y, 1360, 920, true}));
}

TEST(XvfbWindow, EnterOnTheZenityConfirmationAnswersNo) {
  if (!platform::find_program_on_path("zenity")) GTEST_SKIP() << "zenity is not installed";
  const auto folder = desktop_test_folder(folders, "confirmation");
  auto session = XvfbSession::start({probe.string(), folder.string()}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("TaVeLu probe", 20s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));
  ASSERT_TRUE(session->xdotool({"mousemove", "400", "400", "sleep", "0.2", "key", "q"}).ok());
  // The question, captioned "TaVeLu", asks before anything else happens.
  const auto question = session->wait_for_window("TaVeLu", 20s);
  ASSERT_TRUE(question.has_value());
  const auto shape = session->wait_for_geometry(*question, [](const XWindowGeometry& g) { return g.width > 50; }, 5s);
  ASSERT_TRUE(shape.has_value());
  std::this_thread::sleep_for(500ms);
  const auto screen = session->screenshot();
  if (screen.ok()) (void)write_png(folder / "question.png", *screen);
  EXPECT_TRUE(event_lines(folder).empty());
  // There is no window manager to give the question the keyboard: give it ourselves.
  ASSERT_TRUE(session
                  ->xdotool({"mousemove", std::to_string(shape->x + shape->width / 2),
                             std::to_string(shape->y + shape->height / 2), "windowfocus", "--sync",
                             std::to_string(*question), "sleep", "0.3", "key", "Return"})
                  .ok());
  EXPECT_TRUE(wait_for_event(folder, "confirm no", 10s));
}

TEST(XvfbWindow, AWakeFromAnotherThreadAndARepaintDeadlineEachBringAFrame) {
  const auto folder = desktop_test_folder(folders, "wake");
  auto session =
      XvfbSession::start({probe.string(), folder.string(), "--wake", "--repaint-after", "400"}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(wait_for_file(folder / "captured", 20s));
  EXPECT_TRUE(wait_for_event(folder, "woken", 10s));
  EXPECT_TRUE(wait_for_event(folder, "repaint", 10s));
}

}  // namespace
}  // namespace tavelu::test
