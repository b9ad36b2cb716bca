// Floating panel windows of the desktop program on a virtual X screen with
// no window manager: a floating window shows its panel out to its edges and
// nothing beside it, and a menu of the main window opened over a floating
// window is drawn above it while it is open. Screenshots stay in the folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

struct Floating {
  std::optional<XvfbSession> session;
  std::uint64_t main = 0;
  fs::path endpoint;
  fs::path folder;

  ::testing::AssertionResult start(std::string_view name) {
    folder = desktop_test_folder(folders, name);
    if (auto started = start_attached_desktop(folder, session, main); !started) return started;
    endpoint = folder / "C" / "session.json";
    return ::testing::AssertionSuccess();
  }
  // The Brush panel floated, as Windows › Brush › Float Window asks; its
  // window once the server shows it.
  std::optional<XWindowGeometry> float_brush(std::uint64_t& window) {
    if (!call_attached(endpoint, "window.command", json::Value{{"panel", "brush"}, {"operation", "float"}}).ok())
      return std::nullopt;
    const auto found = session->wait_for_window("TaVeLu — Brush", patience);
    if (!found) return std::nullopt;
    window = *found;
    return session->wait_for_geometry(window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  }
  // The program's top-level windows, topmost first, as the server stacks
  // them (xwininfo lists the root's children from the top).
  std::vector<std::uint64_t> stacking() const {
    std::vector<std::uint64_t> order;
    auto listed = session->run({"xwininfo", "-root", "-children"});
    if (!listed) return order;
    std::istringstream lines(*listed);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find("0x");
      if (at == std::string::npos || line.find("children") != std::string::npos) continue;
      order.push_back(std::stoull(line.substr(at), nullptr, 16));
    }
    return order;
  }
  bool above(std::uint64_t upper, std::uint64_t lower) const {
    const std::vector<std::uint64_t> order = stacking();
    const auto a = std::find(order.begin(), order.end(), upper);
    const auto b = std::find(order.begin(), order.end(), lower);
    return a != order.end() && b != order.end() && a < b;
  }
};

TEST(XvfbDesktop, AFloatingWindowShowsItsPanelOutToItsEdges) {
  Floating run;
  ASSERT_TRUE(run.start("floating-edges"));
  std::uint64_t brush = 0;
  const auto frame = run.float_brush(brush);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  auto shot = settled_screenshot(*run.session);
  ASSERT_TRUE(shot.ok()) << shot.error();
  (void)write_png(run.folder / "floating-brush.png", *shot);
  // The main window's backdrop, left of the mark on its caption strip.
  const std::uint32_t backdrop = shot->pixel(2, 2);
  const auto x0 = static_cast<std::uint32_t>(frame->x);
  const auto y0 = static_cast<std::uint32_t>(frame->y);
  const auto x1 = static_cast<std::uint32_t>(frame->x + frame->width - 1);
  const auto y1 = static_cast<std::uint32_t>(frame->y + frame->height - 1);
  // Along the right and bottom edges and the left one, below the bar: the
  // panel's outline or body, never a band of the backdrop.
  for (std::uint32_t y = y0 + 60; y < y1 - 20; y += 37) {
    EXPECT_NE(shot->pixel(x1, y), backdrop) << "right edge at " << y;
    EXPECT_NE(shot->pixel(x0, y), backdrop) << "left edge at " << y;
  }
  for (std::uint32_t x = x0 + 20; x < x1 - 20; x += 37) EXPECT_NE(shot->pixel(x, y1), backdrop) << "bottom at " << x;
}

// The keyboard stays with the main window while a float is dragged (no
// window manager gives it to the float): Escape there still ends the drag
// where it began, and the release over a dock zone docks nothing.
TEST(XvfbDesktop, EscapeDuringAFloatsDragOverADockZoneLeavesItFloating) {
  Floating run;
  ASSERT_TRUE(run.start("floating-escape"));
  std::uint64_t brush = 0;
  const auto frame = run.float_brush(brush);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  // The canvas group's middle, where the drop zones offer its tabs.
  const auto listed = call_attached(run.endpoint, "window.list", json::Value::object());
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::optional<windowing::ScreenPoint> middle;
  for (const json::Value& area : (*listed)["result"]["actual"]) {
    if (area["group"].empty() || area["group"][0] != "canvas" || !area["bounds"].is_object()) continue;
    const json::Value& b = area["bounds"];
    middle = windowing::ScreenPoint{static_cast<std::int32_t>(b["x"].get<double>() + b["width"].get<double>() / 2),
                                    static_cast<std::int32_t>(b["y"].get<double>() + b["height"].get<double>() / 2)};
  }
  ASSERT_TRUE(middle.has_value());
  const windowing::ScreenPoint grip{frame->x + 12, frame->y + 17};
  ASSERT_TRUE(run.session->xdotool({"mousemove", "--sync", std::to_string(grip.x), std::to_string(grip.y)}).ok());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  ASSERT_TRUE(run.session->xdotool({"mousedown", "1"}).ok());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  for (int i = 1; i <= 10; ++i) {
    const int x = grip.x + (middle->x - grip.x) * i / 10;
    const int y = grip.y + (middle->y - grip.y) * i / 10;
    ASSERT_TRUE(run.session->xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}).ok());
  }
  const auto dragged = run.session->wait_for_geometry(
      brush, [&](const XWindowGeometry& g) { return g.x == middle->x - 12 && g.y == middle->y - 17; }, patience);
  ASSERT_TRUE(dragged && dragged->x == middle->x - 12) << "the float follows its grip";
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  ASSERT_TRUE(run.session->xdotool({"key", "Escape"}).ok());
  const auto back = run.session->wait_for_geometry(
      brush, [&](const XWindowGeometry& g) { return g.x == frame->x && g.y == frame->y; }, patience);
  ASSERT_TRUE(run.session->xdotool({"mouseup", "1"}).ok());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  EXPECT_TRUE(back && back->x == frame->x && back->y == frame->y) << "Escape puts the float back where the drag began";
  const auto after = call_attached(run.endpoint, "window.list", json::Value::object());
  ASSERT_TRUE(after.ok()) << after.error();
  bool floating = false;
  for (const json::Value& area : (*after)["result"]["actual"])
    for (const json::Value& panel : area["group"])
      if (panel == "brush") floating = area["floating"] == true;
  EXPECT_TRUE(floating) << (*after)["result"]["last_result"].dump();
  const auto still = run.session->geometry(brush);
  EXPECT_TRUE(still.has_value() && still->viewable);
}

TEST(XvfbDesktop, AMenuOfTheMainWindowIsDrawnAboveAFloatingWindow) {
  Floating run;
  ASSERT_TRUE(run.start("floating-menu"));
  std::uint64_t brush = 0;
  const auto frame = run.float_brush(brush);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  ASSERT_TRUE(run.above(brush, run.main)) << "a float lies above the main window";
  auto before = settled_screenshot(*run.session);
  ASSERT_TRUE(before.ok()) << before.error();
  (void)write_png(run.folder / "before.png", *before);
  // The File menu, whose title is the bar's first: it opens down over the
  // floating window.
  ASSERT_TRUE(run.session->click(windowing::ScreenPoint{60, 21}).ok());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  EXPECT_TRUE(eventually([&] { return run.above(run.main, brush); })) << "the menu's window above the float";
  auto open = settled_screenshot(*run.session);
  ASSERT_TRUE(open.ok()) << open.error();
  (void)write_png(run.folder / "menu-open.png", *open);
  // Where the menu lies over the float, the screen shows the menu.
  std::size_t changed = 0;
  for (std::uint32_t y = static_cast<std::uint32_t>(frame->y) + 10; y < static_cast<std::uint32_t>(frame->y) + 200; y += 7)
    if (open->pixel(80, y) != before->pixel(80, y)) ++changed;
  EXPECT_GT(changed, 10u);
  // Closed again, the float is back on top.
  ASSERT_TRUE(run.session->xdotool({"key", "Escape"}).ok());
  ASSERT_TRUE(frames_passed(run.endpoint).ok());
  EXPECT_TRUE(eventually([&] { return run.above(brush, run.main); })) << "the float on top once the menu closes";
  auto closed = settled_screenshot(*run.session);
  ASSERT_TRUE(closed.ok());
  (void)write_png(run.folder / "menu-closed.png", *closed);
}

}  // namespace
}  // namespace tavelu::test
