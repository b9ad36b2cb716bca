// The settings window's painting rows in the desktop program on a virtual X
// screen: opened with default settings (its picture stays in the folder to
// be looked at), the Brush Tip Angle row found by its search, its number
// field dragged five points to the right, and Reset on the row; the brush
// follows each step, as the attached console program reads it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::optional<double> tip_angle(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "brush.set", json::Value::object());
  if (!answer.ok() || !(*answer)["result"]["tip_angle"].is_number()) return std::nullopt;
  return (*answer)["result"]["tip_angle"].get<double>();
}

TEST(XvfbDesktop, TheTipAngleRowDragsFromZeroAndResetTakesItBack) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings-rows");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(window);
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(tip_angle(endpoint), std::optional<double>(0.0));
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto before = settled_screenshot(*session);
  ASSERT_TRUE(before.ok()) << before.error();

  // The window sits in the middle of the work area: 1040 × 760 at most.
  const int width = std::min(frame->width - 48, 1040);
  const int height = std::min(frame->height - 64, 760);
  const ScreenBox settings{frame->x + (frame->width - width) / 2, frame->y + (frame->height - height) / 2, width, height};
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+comma"}).ok());
  const auto opened =
      settled_screenshot_when(*session, [&](const RgbaImage& shot) { return changed_within(*before, shot, settings); });
  ASSERT_TRUE(opened.ok()) << opened.error();
  ASSERT_TRUE(write_png(folder / "settings-defaults.png", *opened).ok());

  // The query leaves the one row; its number field is the only one of its
  // width in the catalog, right of the page list.
  ASSERT_TRUE(session->step({"type", "--delay", "20", "painting.tip_angle"}).ok());
  const ScreenBox catalog{settings.x + 178, settings.y + 120, settings.width - 190, settings.height - 260};
  std::optional<ScreenBox> field;
  const auto found = settled_screenshot_when(*session, [&](const RgbaImage& shot) {
    field = find_field(shot, catalog, 140, 165);
    return field.has_value();
  });
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(write_png(folder / "settings-tip-angle.png", *found).ok());

  // Five points to the right, at a degree a point.
  const int x = field->x + field->width / 2;
  const int y = field->y + field->height / 2;
  // Each step waits for the field to show it: hovered, held, moved.
  const auto step = [&](const std::vector<std::string>& arguments) {
    const auto shown = settled_screenshot(*session);
    ASSERT_TRUE(shown.ok());
    ASSERT_TRUE(session->step(arguments).ok());
    const auto next =
        settled_screenshot_when(*session, [&](const RgbaImage& shot) { return changed_within(*shown, shot, *field); });
    ASSERT_TRUE(next.ok()) << arguments.front() << ": " << next.error();
  };
  step({"mousemove", std::to_string(x), std::to_string(y)});
  step({"mousedown", "1"});
  step({"mousemove", std::to_string(x + 5), std::to_string(y)});
  ASSERT_TRUE(session->step({"mouseup", "1"}).ok());
  EXPECT_TRUE(eventually([&] { return tip_angle(endpoint) == std::optional<double>(5.0); }))
      << "the drag did not set 5 degrees: " << tip_angle(endpoint).value_or(-999);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto dragged = settled_screenshot(*session);
  ASSERT_TRUE(dragged.ok());
  ASSERT_TRUE(write_png(folder / "settings-tip-angle-dragged.png", *dragged).ok());

  // Reset follows the field on its line.
  ASSERT_TRUE(click_at(*session, field->x + field->width + 16, y).ok());
  EXPECT_TRUE(eventually([&] { return tip_angle(endpoint) == std::optional<double>(0.0); }))
      << "Reset did not bring 0 back: " << tip_angle(endpoint).value_or(-999);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto reset = settled_screenshot(*session);
  ASSERT_TRUE(reset.ok());
  ASSERT_TRUE(write_png(folder / "settings-tip-angle-reset.png", *reset).ok());
}

}  // namespace
}  // namespace tavelu::test
