// The palette and the settings window of the desktop program on a virtual
// X screen: the palette's shortcut, a query and Enter add a layer; a theme
// picked in the settings window shows at once and Close takes it back.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::size_t layer_count(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "canvas.state", json::Value::object());
  return answer ? (*answer)["result"]["layers"].size() : 0;
}

// The mean of red, green and blue over a rectangle of the picture.
double mean_brightness(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  double sum = 0;
  std::size_t count = 0;
  for (std::uint32_t row = y; row < y + h && row < image.height; ++row)
    for (std::uint32_t column = x; column < x + w && column < image.width; ++column) {
      const std::uint32_t p = image.pixel(column, row);
      sum += ((p >> 24) & 0xFF) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF);
      count += 3;
    }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

TEST(XvfbDesktop, ThePaletteShortcutAQueryAndEnterAddALayer) {
  const fs::path folder = desktop_test_folder(folders, "desktop-palette");
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(*window);
  const std::size_t layers = layer_count(endpoint);
  ASSERT_GT(layers, 0u);
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+shift+p"}).ok());
  // The palette open, its field taking the keys.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "new layer"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto listed = session->screenshot();
  ASSERT_TRUE(listed.ok()) << listed.error();
  (void)write_png(folder / "palette.png", *listed);
  ASSERT_TRUE(session->step({"key", "--window", id, "Return"}).ok());
  EXPECT_TRUE(eventually([&] { return layer_count(endpoint) == layers + 1; })) << "New Layer did not run";
}

TEST(XvfbDesktop, AThemePickedInSettingsShowsAndCloseTakesItBack) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings");
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const std::string id = std::to_string(*window);
  const fs::path endpoint = folder / "C" / "session.json";
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+comma"}).ok());
  // The settings window open, its search field taking the keys.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "theme"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto before = session->screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  (void)write_png(folder / "settings-graphite.png", *before);

  // The settings window sits in the middle, 1040 points wide at most; the
  // only row left is the theme's, its list under the title, description
  // and id.
  const int width = std::min(frame->width - 48, 1040);
  const int height = std::min(frame->height - 64, 760);
  const int left = frame->x + (frame->width - width) / 2;
  const int top = frame->y + (frame->height - height) / 2;
  const int combo_x = left + 290;
  const int combo_y = top + 176;
  ASSERT_TRUE(session->click({combo_x, combo_y}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto listed = session->screenshot();
  ASSERT_TRUE(listed.ok());
  (void)write_png(folder / "settings-theme-list.png", *listed);
  // "Light", the second entry of the list.
  ASSERT_TRUE(session->click({combo_x, combo_y + 44}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto light = session->screenshot();
  ASSERT_TRUE(light.ok());
  (void)write_png(folder / "settings-light.png", *light);

  // An empty stretch of the catalog, and the canvas tab's frame left of it.
  const auto body_x = static_cast<std::uint32_t>(left + 300);
  const auto body_y = static_cast<std::uint32_t>(top + 360);
  const double dark = mean_brightness(*before, body_x, body_y, 300, 100);
  const double bright = mean_brightness(*light, body_x, body_y, 300, 100);
  EXPECT_LT(dark, 90) << "the opening theme is not dark";
  EXPECT_GT(bright, dark + 80) << "the light theme did not show";

  // "Close" at the right of the footer takes the opening theme back; the
  // footer is under the body, which ends 108 points above the bottom of
  // the window's contents.
  ASSERT_TRUE(session->click({left + 917, top + height - 96}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok());
  (void)write_png(folder / "settings-closed.png", *closed);
  const auto status_x = static_cast<std::uint32_t>(frame->x + 10);
  const auto status_y = static_cast<std::uint32_t>(frame->y + frame->height - 20);
  EXPECT_LT(mean_brightness(*closed, status_x, status_y, 300, 12), 90) << "Close kept the light theme";
  EXPECT_GT(mean_brightness(*light, status_x, status_y, 300, 12), 150);
  // The window is gone: where its body was, the dock area shows again.
  EXPECT_NE(mean_brightness(*closed, body_x, body_y, 300, 100), mean_brightness(*before, body_x, body_y, 300, 100));
}

}  // namespace
}  // namespace tavelu::test
