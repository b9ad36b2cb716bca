// The desktop program's frames on a virtual X screen, as a painter meets
// them: the window draws only what changed, yet the screen shows what a
// whole redraw shows; pointer moves faster than the display's refresh all
// reach the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// Samples the document took from the pointer so far.
std::optional<std::uint64_t> tool_inputs(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "window.list", json::Value::object());
  if (!answer) return std::nullopt;
  const json::Value& count = (*answer)["result"]["drawing_performance"]["tool_input"]["count"];
  if (!count.is_number_unsigned()) return std::nullopt;
  return count.get<std::uint64_t>();
}

// The pixels of `window` on the screen that differ from `picture`, above
// the status line (which says that the picture was saved once it was).
int differing_pixels(const RgbaImage& screen, const XWindowGeometry& window, const RgbaImage& picture) {
  constexpr std::uint32_t status_line = 32;
  int differing = 0;
  for (std::uint32_t y = 0; y + status_line < picture.height; ++y)
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t on_screen =
          screen.pixel(static_cast<std::uint32_t>(window.x) + x, static_cast<std::uint32_t>(window.y) + y);
      if ((on_screen | 0xFF) != (picture.pixel(x, y) | 0xFF)) ++differing;
    }
  return differing;
}

TEST(XvfbDesktop, AFastStrokeReachesTheDocumentMoveByMoveAndTheScreenShowsAWholeRedraw) {
  const fs::path folder = desktop_test_folder(folders, "fast-stroke");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame);
  const fs::path endpoint = folder / "C" / "session.json";
  // Over the canvas first, the window's middle.
  const int cx = frame->x + frame->width * 2 / 5;
  const int cy = frame->y + frame->height / 2;
  ASSERT_TRUE(session->step({"mousemove", std::to_string(cx), std::to_string(cy)}));
  const std::optional<std::uint64_t> before = tool_inputs(endpoint);
  ASSERT_TRUE(before);

  // A zigzag of moves five milliseconds apart, three or so to a refresh of
  // the display, in one go: a press, the moves, a release.
  constexpr int moves = 90;
  std::vector<std::string> stroke{"mousedown", "1"};
  for (int i = 1; i <= moves; ++i) {
    const int x = cx - 150 + (i * 7) % 300;
    const int y = cy - 60 + (i % 2 == 0 ? 0 : 90) + i;
    stroke.insert(stroke.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.005"});
  }
  stroke.insert(stroke.end(), {"mouseup", "1"});
  ASSERT_TRUE(session->xdotool(stroke));
  // The press, every move and the release each reached the document.
  std::optional<std::uint64_t> now;
  EXPECT_TRUE(eventually([&] {
    now = tool_inputs(endpoint);
    return now && *now >= *before + moves + 2;
  })) << (now ? *now - *before : 0) << " samples of " << moves + 2;
  EXPECT_EQ(*now, *before + moves + 2);

  // The program's capture is a whole redraw of its window; the screen,
  // which only ever got what changed, shows the same pixels.
  const fs::path shot = folder / "capture.png";
  ASSERT_TRUE(call_attached(endpoint, "ui.capture", json::Value{{"path", shot.string()}}));
  std::optional<RgbaImage> picture;
  ASSERT_TRUE(eventually([&] {
    auto read = read_png(shot);
    if (read) picture = std::move(read).value();
    return read.ok();
  }));
  ASSERT_EQ(picture->width, static_cast<std::uint32_t>(frame->width));
  ASSERT_EQ(picture->height, static_cast<std::uint32_t>(frame->height));
  int differing = -1;
  std::optional<RgbaImage> screen;
  EXPECT_TRUE(eventually([&] {
    auto taken = session->screenshot();
    if (!taken) return false;
    screen = std::move(taken).value();
    differing = differing_pixels(*screen, *frame, *picture);
    return differing == 0;
  })) << differing << " pixels differ";
  if (differing != 0 && screen) (void)write_png(folder / "screen.png", *screen);
}

}  // namespace
}  // namespace tavelu::test
