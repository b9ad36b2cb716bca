// Liquify in the desktop program on a virtual X screen when a client edits
// the document while the dialog is open: a stroke, a selection.shape from
// tavelu-cli, "Refresh Preview Source", a second stroke and Apply leave the
// pixels that a headless canvas.liquify of both strokes' steps leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attached_desktop.h"
#include "canvas_on_screen.h"
#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";
constexpr int document_width = 200;
constexpr int document_height = 120;
constexpr std::uint32_t blue = 0x3366CCFFu;

const std::vector<std::pair<std::string, json::Value>> setup = {
    {"canvas.new", json::Value{{"width", document_width}, {"height", document_height}}},
    {"selection.shape", json::Value{{"kind", "rectangle"}, {"x", 40}, {"y", 30}, {"width", 60}, {"height", 40}}},
    {"layer.fill", json::Value{{"x", 50}, {"y", 50}, {"color", "#3366CC"}}},
    {"selection.deselect", json::Value::object()},
};
const json::Value client_selection{{"kind", "rectangle"}, {"x", 120}, {"y", 10}, {"width", 30}, {"height", 20}};

// Runs of at least `length` pixels unlike the row's commonest colour in the
// box, at row y: their (start, end).
std::vector<std::pair<int, int>> long_runs(const RgbaImage& shot, const ScreenBox& box, int y, int length) {
  std::map<std::uint32_t, int> counts;
  for (int x = box.x; x < box.right(); ++x) ++counts[screen_pixel(shot, x, y)];
  const std::uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  std::vector<std::pair<int, int>> runs;
  int begin = -1;
  for (int x = box.x + 2; x <= box.right() - 2; ++x) {
    const bool differs = x < box.right() - 2 && screen_pixel(shot, x, y) != background;
    if (differs && begin < 0) begin = x;
    if (!differs && begin >= 0) {
      if (x - begin >= length) runs.emplace_back(begin, x);
      begin = -1;
    }
  }
  return runs;
}

// The dialog on the screen, found from its layout: its left text margin
// (where its rows start), its top and where its background ends below.
struct DialogLayout {
  ScreenBox box;   // the columns it takes, from its top
  int margin = 0;  // the x where its buttons and fields start
};

// The window's last row below `top`: the first row, going down the column
// just inside the margin, that is no longer the window's background, past
// the separator lines across the window (a pixel or two high).
int dialog_bottom(const RgbaImage& shot, const DialogLayout& dialog, int top) {
  const int x = dialog.margin - 4;
  const std::uint32_t background = screen_pixel(shot, x, top);
  const auto inside = [&](int y) { return y < dialog.box.bottom() && screen_pixel(shot, x, y) == background; };
  int y = top;
  while (y < dialog.box.bottom() && (inside(y) || inside(y + 3))) ++y;
  return y;
}

// Going up from the window's bottom, the first row of buttons side by side
// starting at the margin: the history buttons, Reset, Cancel and Apply.
// The centre of the last.
std::optional<windowing::ScreenPoint> apply_button(const RgbaImage& shot, const DialogLayout& dialog, int bottom) {
  for (int y = bottom - 2; y > dialog.box.y; --y) {
    const auto runs = long_runs(shot, dialog.box, y, 20);
    if (runs.size() < 3 || std::abs(runs[0].first - dialog.margin) > 2) continue;
    bool side_by_side = true;
    for (std::size_t i = 1; i < runs.size(); ++i) side_by_side = side_by_side && runs[i].first - runs[i - 1].second < 20;
    if (side_by_side) return windowing::ScreenPoint{(runs.back().first + runs.back().second) / 2, y - 6};
  }
  return std::nullopt;
}

// Going up from `below`, the first wide control starting at the margin (a
// run of at least 100 pixels for 9 rows): a slider or a wide button. Its
// centre.
std::optional<windowing::ScreenPoint> wide_control_above(const RgbaImage& shot, const DialogLayout& dialog, int below) {
  for (int y = below; y > dialog.box.y + 8; --y) {
    const auto runs = long_runs(shot, dialog.box, y, 100);
    if (runs.size() != 1 || std::abs(runs[0].first - dialog.margin) > 2) continue;
    const auto above = long_runs(shot, dialog.box, y - 8, 100);
    if (above.size() == 1 && std::abs(above[0].first - runs[0].first) <= 2)
      return windowing::ScreenPoint{(runs[0].first + runs[0].second) / 2, y - 4};
  }
  return std::nullopt;
}

// The margin: where the lowest wide control of the box starts.
std::optional<int> dialog_margin(const RgbaImage& shot, const ScreenBox& box) {
  for (int y = box.bottom() - 2; y > box.y + 8; --y) {
    const auto runs = long_runs(shot, box, y, 100);
    if (runs.size() != 1) continue;
    const auto above = long_runs(shot, box, y - 8, 100);
    if (above.size() == 1 && std::abs(above[0].first - runs[0].first) <= 2) return runs[0].first;
  }
  return std::nullopt;
}

bool same_in(const RgbaImage& a, const RgbaImage& b, const ScreenBox& box) {
  for (int y = box.y; y < box.bottom(); ++y)
    for (int x = box.x; x < box.right(); ++x)
      if (screen_pixel(a, x, y) != screen_pixel(b, x, y)) return false;
  return true;
}

TEST(XvfbDesktop, ALiquifyDraftRefreshedAfterAClientEditAppliesBothStrokes) {
  const fs::path folder = desktop_test_folder(folders, "desktop-liquify-refresh");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call_each_attached(endpoint, setup));
  auto placed = show_document_at_actual_pixels(*session, endpoint, *frame, document_width, document_height, {45, 35},
                                               blue);
  ASSERT_TRUE(placed.ok()) << placed.error();
  const windowing::ScreenPoint image = *placed;
  const auto at = [&](int x, int y) { return windowing::ScreenPoint{image.x + x, image.y + y}; };
  const ScreenBox picture =
      ScreenBox::spanning(image.x - 4, image.y - 4, image.x + document_width + 4, image.y + document_height + 4);
  const auto park = [&] {
    return session->step({"mousemove", std::to_string(frame->x + 40), std::to_string(frame->y + frame->height - 40)});
  };
  ASSERT_TRUE(park().ok());
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok());

  // The dialog: what changed outside the picture, once it keeps its size.
  ASSERT_TRUE(call_attached(endpoint, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({1})}}).ok());
  // It opens at the right, clear of the picture.
  const ScreenBox right_of_picture =
      ScreenBox::spanning(picture.right() + 8, frame->y, frame->x + frame->width, frame->y + frame->height);
  DialogLayout dialog;
  ScreenBox previous;
  std::optional<windowing::ScreenPoint> apply;
  int bottom = 0;
  auto opened = screenshot_when(*session, [&](const RgbaImage& shot) {
    previous = dialog.box;
    dialog.box = changed_box_within(*closed, shot, right_of_picture);
    if (dialog.box.empty()) return false;
    const std::optional<int> margin = dialog_margin(shot, dialog.box);
    if (!margin) return false;
    dialog.margin = *margin;
    bottom = dialog_bottom(shot, dialog, dialog.box.y + 30);
    apply = apply_button(shot, dialog, bottom);
    return apply && dialog.box == previous;
  });
  ASSERT_TRUE(opened.has_value()) << "no Liquify dialog";
  // The window as it opened; its columns go down to the bottom of the screen.
  const ScreenBox window_area = ScreenBox::spanning(dialog.box.x, dialog.box.y, dialog.box.right(), bottom + 1);
  dialog.box.height = frame->y + frame->height - dialog.box.y;

  // A stroke across the rectangle's right edge: the preview changes.
  const auto stroke = [&](windowing::ScreenPoint from, windowing::ScreenPoint to) -> ::testing::AssertionResult {
    auto before = session->screenshot();
    if (!before.ok()) return ::testing::AssertionFailure() << before.error();
    if (auto dragged = session->drag(from, to, 8); !dragged.ok()) return ::testing::AssertionFailure() << dragged.error();
    if (auto parked = park(); !parked.ok()) return ::testing::AssertionFailure() << parked.error();
    const ScreenBox inside{image.x, image.y, document_width, document_height};
    if (!screenshot_when(*session, [&](const RgbaImage& shot) { return !same_in(*before, shot, inside); }))
      return ::testing::AssertionFailure() << "the preview did not change";
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(stroke(at(92, 50), at(108, 52)));

  // A client's selection moves the revision on; the dialog offers to refresh.
  auto before_edit = screenshot_when(*session, [&](const RgbaImage& shot) { return !shot.rgba.empty(); });
  ASSERT_TRUE(before_edit.has_value());
  ASSERT_TRUE(call_attached(endpoint, "selection.shape", client_selection).ok());
  // A wide button comes above the buttons' rows, below the sliders: found
  // twice in a row at the same place (the window follows its grown body a
  // frame later).
  const std::optional<windowing::ScreenPoint> apply_before = apply_button(*before_edit, dialog, bottom);
  ASSERT_TRUE(apply_before.has_value());
  const std::optional<windowing::ScreenPoint> strength = wide_control_above(*before_edit, dialog, apply_before->y);
  ASSERT_TRUE(strength.has_value());
  std::optional<windowing::ScreenPoint> refresh;
  auto offered = screenshot_when(*session, [&](const RgbaImage& shot) {
    const std::optional<windowing::ScreenPoint> seen = refresh;
    refresh.reset();
    const auto apply_now = apply_button(shot, dialog, dialog_bottom(shot, dialog, strength->y));
    if (!apply_now || apply_now->y <= apply_before->y) return false;
    const auto control = wide_control_above(shot, dialog, apply_now->y);
    if (control && control->y > strength->y + 10) refresh = control;
    return refresh && seen && *refresh == *seen;
  });
  if (!offered) {
    if (auto last = session->screenshot(); last.ok()) (void)write_png(folder / "liquify-no-refresh.png", *last);
  }
  ASSERT_TRUE(offered.has_value()) << "no Refresh Preview Source";
  ASSERT_TRUE(write_png(folder / "liquify-artwork-changed.png", *offered).ok());
  ASSERT_TRUE(session->click(*refresh).ok());
  ASSERT_TRUE(park().ok());
  // Refreshed: the dialog is as it was before the edit.
  const bool refreshed =
      screenshot_when(*session, [&](const RgbaImage& shot) { return same_in(*before_edit, shot, window_area); }).has_value();
  if (!refreshed)
    if (auto last = session->screenshot(); last.ok()) (void)write_png(folder / "liquify-not-refreshed.png", *last);
  ASSERT_TRUE(refreshed) << "the draft was not refreshed; clicked " << refresh->x << "," << refresh->y;

  ASSERT_TRUE(stroke(at(38, 40), at(50, 44)));
  auto ready = session->screenshot();
  ASSERT_TRUE(ready.ok());
  ASSERT_TRUE(write_png(folder / "liquify-second-stroke.png", *ready).ok());
  apply = apply_button(*ready, dialog, dialog_bottom(*ready, dialog, strength->y));
  ASSERT_TRUE(apply.has_value()) << "no Apply button";
  ASSERT_TRUE(session->click(*apply).ok());
  std::vector<json::Value> applied;
  ASSERT_TRUE(eventually([&] {
    auto found = journal_arguments(endpoint, "canvas.liquify");
    if (found.ok()) applied = std::move(found).value();
    return !applied.empty();
  })) << "no canvas.liquify applied";
  ASSERT_EQ(applied.size(), 1u);
  const json::Value& liquify = applied.front();
  ASSERT_TRUE(liquify.contains("steps") && liquify["steps"].is_array());
  // Both strokes: the first one's steps near x 100, the second's near x 44.
  bool right = false;
  bool left = false;
  for (const json::Value& step : liquify["steps"])
    for (const json::Value& arm : step) {
      const double x = arm.is_object() ? arm.value("x", 0.0) : 0.0;
      right = right || x > 80;
      left = left || x < 60;
    }
  EXPECT_TRUE(right && left) << liquify["steps"].dump();

  auto shot = call_attached(endpoint, "canvas.snapshot", json::Value::object());
  ASSERT_TRUE(shot.ok()) << shot.error();
  auto desktop_digest = snapshot_pixel_digest((*shot)["result"], folder / "desktop.png");
  ASSERT_TRUE(desktop_digest.ok()) << desktop_digest.error();

  // Headless: the same document and the client's selection, then every step.
  std::vector<json::Value> lines;
  for (const auto& [action, args] : setup) lines.push_back(json::Value{{"action", action}, {"args", args}});
  lines.push_back(json::Value{{"action", "selection.shape"}, {"args", client_selection}});
  std::vector<json::Value> state_lines = lines;
  state_lines.push_back(json::Value{{"action", "canvas.state"}, {"args", json::Value::object()}});
  const auto state = run_headless_script(folder, state_lines);
  ASSERT_TRUE(state.ok() && !state->empty());
  const std::uint64_t revision = state->back()["data"]["result"]["revision"].get<std::uint64_t>();
  std::optional<std::string> expected;
  for (std::uint64_t identity = 1; identity <= 16 && !expected; ++identity) {
    json::Value args = liquify;
    args["document_identity"] = identity;
    args["document_revision"] = revision;
    std::vector<json::Value> run = lines;
    run.push_back(json::Value{{"action", "canvas.liquify"}, {"args", args}});
    run.push_back(json::Value{{"action", "canvas.snapshot"}, {"args", json::Value::object()}});
    const auto answers = run_headless_script(folder, run);
    if (!answers.ok() || answers->size() != run.size()) continue;
    auto digest = snapshot_pixel_digest(answers->back()["data"]["result"], folder / "headless.png");
    ASSERT_TRUE(digest.ok()) << digest.error();
    expected = *digest;
  }
  ASSERT_TRUE(expected.has_value()) << "headless canvas.liquify failed";
  EXPECT_EQ(*desktop_digest, *expected);
}

}  // namespace
}  // namespace tavelu::test
