// The window system on a real X server: the probe program under Xvfb,
// looked at with xwininfo and xprop, driven with xdotool.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/rgba_image.h"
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
}

}  // namespace
}  // namespace tavelu::test
