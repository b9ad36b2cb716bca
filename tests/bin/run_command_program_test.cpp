// The Run Command window in the desktop program on a virtual X screen,
// opened for "canvas.stroke" from the command palette: a points list left
// half typed puts "Incomplete JSON" under its field, inside the window; a
// whole one runs, the stroke lands on the canvas, and the window grows to
// hold the result without being resized by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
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
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::uint64_t revision(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "canvas.state", json::Value::object());
  return answer.ok() && (*answer)["revision"].is_number_unsigned() ? (*answer)["revision"].get<std::uint64_t>() : 0;
}

// How far down the window reaches below `from` along the column `x`: where
// its background gives way to what was there before it opened.
int window_bottom(const RgbaImage& before, const RgbaImage& shot, int x, int from) {
  int last = from;
  for (int y = from; y < static_cast<int>(shot.height); ++y) {
    bool same_row = true;
    for (int dx = 0; dx < 40 && same_row; dx += 4)
      same_row = before.pixel(static_cast<std::uint32_t>(x + dx), static_cast<std::uint32_t>(y)) ==
                 shot.pixel(static_cast<std::uint32_t>(x + dx), static_cast<std::uint32_t>(y));
    if (same_row) return last;
    last = y;
  }
  return last;
}

TEST(XvfbDesktop, RunCommandShowsIncompleteJsonAndTheStrokesResult) {
  const fs::path folder = desktop_test_folder(folders, "desktop-run-command");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(window);
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto before = settled_screenshot(*session);
  ASSERT_TRUE(before.ok()) << before.error();

  // The palette's shortcut, the command's title, Enter: the form opens
  // where the toolkit puts a new window, 480 points wide.
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+shift+p"}).ok());
  const ScreenBox palette{frame->x + frame->width / 2 - 200, frame->y + 60, 400, 80};
  ASSERT_TRUE(
      settled_screenshot_when(*session, [&](const RgbaImage& shot) { return changed_within(*before, shot, palette); })
          .ok());
  ASSERT_TRUE(session->step({"type", "--delay", "20", "Execute a complete stroke"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "Return"}).ok());
  const ScreenBox form{frame->x + 60, frame->y + 60, 480, 300};
  std::optional<ScreenBox> points;
  std::uint32_t ground = 0;
  const auto opened = settled_screenshot_when(*session, [&](const RgbaImage& shot) {
    // The points list's text box, as wide as the form, on the window's
    // background (as in its left margin).
    ground = shot.pixel(static_cast<std::uint32_t>(form.x + 3), static_cast<std::uint32_t>(form.y + 60));
    points = find_field(shot, ScreenBox{form.x - 2, form.y + 40, form.width + 4, form.height}, 400, 480, std::nullopt,
                        ground);
    return points.has_value();
  });
  ASSERT_TRUE(opened.ok()) << opened.error();
  ASSERT_TRUE(write_png(folder / "run-command-opened.png", *opened).ok());

  // The box shows "[]": typing between the brackets (where a click
  // between the two glyphs puts the caret) fills the list.
  const ScreenBox first_line{points->x + 2, points->y + 2, points->width / 2, 16};
  const std::uint32_t box_colour =
      opened->pixel(static_cast<std::uint32_t>(points->x + points->width - 20), static_cast<std::uint32_t>(points->y + 30));
  const auto glyphs = ink_columns(*opened, first_line, box_colour);
  ASSERT_GE(glyphs.size(), 2u) << "no brackets in the points box";
  ASSERT_TRUE(click_at(*session, (glyphs[0].second + glyphs[1].first + 1) / 2, points->y + 10).ok());

  // Half typed: a line of warning under the box, where the next row was.
  const ScreenBox under{points->x, points->bottom() + 1, points->width, 14};
  ASSERT_TRUE(session->step({"type", "--delay", "15", R"({"x": 100, "y")"}).ok());
  const auto half =
      settled_screenshot_when(*session, [&](const RgbaImage& shot) { return changed_within(*opened, shot, under); });
  ASSERT_TRUE(half.ok()) << "nothing appeared under the points box: " << half.error();
  ASSERT_TRUE(write_png(folder / "run-command-incomplete.png", *half).ok());
  const std::uint64_t unchanged = revision(endpoint);

  ASSERT_TRUE(session->step({"type", "--delay", "15", R"(: 100}, {"x": 400, "y": 260})"}).ok());
  const auto whole =
      settled_screenshot_when(*session, [&](const RgbaImage& shot) { return !changed_within(*opened, shot, under); });
  ASSERT_TRUE(whole.ok()) << "the warning stayed: " << whole.error();
  const int bottom = window_bottom(*before, *whole, form.x + 200, points->bottom());
  ASSERT_TRUE(write_png(folder / "run-command-whole.png", *whole).ok());
  EXPECT_EQ(revision(endpoint), unchanged);

  // "Run Command": the first button under the box, at the form's left.
  const std::optional<ScreenBox> run =
      find_field(*whole, ScreenBox{form.x - 2, points->bottom() + 4, 200, bottom - points->bottom()}, 60, 160, form.x + 8,
                 ground);
  ASSERT_TRUE(run.has_value()) << "no Run Command button";
  ASSERT_TRUE(click_at(*session, run->x + run->width / 2, run->y + 2).ok());
  EXPECT_TRUE(eventually([&] { return revision(endpoint) > unchanged; })) << "the stroke did not run";
  // The result's three lines under the button, whole: the window grew and
  // reaches below the last of them, with the window's ground after it
  // (its rounded edge's last rows left out).
  std::vector<std::pair<int, int>> lines;
  ScreenBox below_run;
  const auto ran = settled_screenshot_when(*session, [&](const RgbaImage& shot) {
    const int reach = window_bottom(*before, shot, form.x + 200, points->bottom());
    if (reach <= bottom) return false;
    below_run = ScreenBox{form.x + 4, run->bottom() + 3, 150, reach - 5 - (run->bottom() + 3)};
    lines = ink_rows(shot, below_run, ground);
    return lines.size() >= 3;
  });
  ASSERT_TRUE(ran.ok()) << "the window did not grow to show the result";
  ASSERT_TRUE(write_png(folder / "run-command-result.png", *ran).ok());
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_LT(lines.back().second, below_run.bottom() - 2) << "the result's last line is cut by the window's edge";
}

}  // namespace
}  // namespace tavelu::test
