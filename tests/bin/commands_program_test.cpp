// The desktop program's keyboard, menu and command search on a virtual X
// screen: Ctrl+Z undoes a stroke an automation client made, a click on
// "File" opens its menu, and typing in the search box lists the commands
// that match, the best one first.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/base64.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr auto call = &call_attached;

std::string snapshot_data(const fs::path& endpoint) {
  auto answer = call(endpoint, "canvas.snapshot", json::Value::object());
  if (!answer || !(*answer)["result"].contains("data")) return {};
  return (*answer)["result"]["data"].get<std::string>();
}

std::size_t layer_count(const fs::path& endpoint) {
  auto answer = call(endpoint, "canvas.state", json::Value::object());
  return answer ? (*answer)["result"]["layers"].size() : 0;
}

TEST(XvfbDesktop, KeysMenusAndTheCommandSearch) {
  const fs::path folder = desktop_test_folder(folders, "desktop-commands");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call(endpoint, "canvas.new", json::Value{{"width", 200}, {"height", 120}}).ok());

  // A stroke through the pipe, undone from the keyboard.
  const std::string blank = snapshot_data(endpoint);
  ASSERT_FALSE(blank.empty());
  json::Value points = json::Value::array();
  for (int x = 20; x <= 180; x += 20) points.push_back(json::Value{{"x", x}, {"y", 60}});
  ASSERT_TRUE(call(endpoint, "canvas.stroke", json::Value{{"points", points}}).ok());
  ASSERT_NE(snapshot_data(endpoint), blank);
  const std::string id = std::to_string(*window);
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + frame->width / 2),
                             std::to_string(frame->y + frame->height / 2)}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+z"}).ok());
  EXPECT_TRUE(eventually([&] { return snapshot_data(endpoint) == blank; })) << "Ctrl+Z left the stroke";

  // The File menu opens under its title.
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok()) << closed.error();
  ASSERT_TRUE(session->click({frame->x + 62, frame->y + 24}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto opened = session->screenshot();
  ASSERT_TRUE(opened.ok()) << opened.error();
  (void)write_png(folder / "file-menu.png", *opened);
  // Below the strip, where the menu drops, the picture changed.
  std::size_t changed = 0;
  for (int y = 50; y < 200; ++y)
    for (int x = 40; x < 260; ++x) {
      const auto px = static_cast<std::uint32_t>(frame->x + x);
      const auto py = static_cast<std::uint32_t>(frame->y + y);
      if (opened->pixel(px, py) != closed->pixel(px, py)) ++changed;
    }
  EXPECT_GT(changed, 2000u) << "no menu under File";
  // A second click on the title closes it.
  ASSERT_TRUE(session->step({"click", "1"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());

  // The search box: typing lists the matches, Enter runs the first.
  const std::size_t layers = layer_count(endpoint);
  ASSERT_TRUE(session->click({frame->x + frame->width / 2, frame->y + 24}).ok());
  // The palette open, its field taking the keys.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "new layer"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto listed = session->screenshot();
  ASSERT_TRUE(listed.ok());
  (void)write_png(folder / "command-search.png", *listed);
  ASSERT_TRUE(session->step({"key", "--window", id, "Return"}).ok());
  EXPECT_TRUE(eventually([&] { return layer_count(endpoint) == layers + 1; })) << "New Layer did not run";
}

}  // namespace
}  // namespace tavelu::test
