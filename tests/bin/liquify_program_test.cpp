// Liquify in the desktop program on a virtual X screen: a stroke on the
// canvas while the dialog is open, then Apply, leaves the pixels a headless
// canvas.liquify of the same steps makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "attached_desktop.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder under the build directory that desktop_test_folder is given together with this test's
// name. The test's screenshots and snapshots go in the folder it returns.
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";
constexpr int document_width = 200;
constexpr int document_height = 120;

// One list feeds both the desktop and the headless runs, so both start from the same document. The
// order matters: the selection must exist before the fill, whose point (50, 50) lies inside it,
// and is dropped afterwards. The rectangle spans x 40 to 100 and y 30 to 70, and the stroke below
// relies on its right edge at x 100.
const std::vector<std::pair<std::string, json::Value>> setup = {
    {"canvas.new", json::Value{{"width", document_width}, {"height", document_height}}},
    {"selection.shape", json::Value{{"kind", "rectangle"}, {"x", 40}, {"y", 30}, {"width", 60}, {"height", 40}}},
    {"layer.fill", json::Value{{"x", 50}, {"y", 50}, {"color", "#3366CC"}}},
    {"selection.deselect", json::Value::object()},
};

// Returns a fresh vector on each call, so a caller can append its own actions without changing the
// shared setup.
std::vector<json::Value> setup_lines() {
  std::vector<json::Value> lines;
  for (const auto& [action, args] : setup) lines.push_back(json::Value{{"action", action}, {"args", args}});
  return lines;
}

// The bounding box of the pixels that differ between two screenshots,
// outside `skip`.
struct Box {
  // Starts inside out, so the first pixel found sets all four sides. x1 and y1 are exclusive, and
  // a box that found nothing keeps x1 at -1, which callers test for.
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
};
// All coordinates are screen coordinates, so both screenshots must cover the whole frame.
Box changed_box(const RgbaImage& a, const RgbaImage& b, const XWindowGeometry& frame, const Box& skip) {
  Box box;
  for (int y = frame.y; y < frame.y + frame.height; ++y)
    for (int x = frame.x; x < frame.x + frame.width; ++x) {
      if (x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1) continue;
      if (a.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) ==
          b.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
        continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      // One past the pixel: a single changed pixel at x 10 gives x0 10 and x1 11.
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  return box;
}

// The last button of the window's last row (Apply, after the history
// buttons, Reset and Cancel): from the bottom, the first row with two runs
// or more of at least 20 pixels unlike the row's commonest colour.
std::optional<std::pair<int, int>> last_button(const RgbaImage& shot, const Box& window) {
  const auto at = [&](int x, int y) { return shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)); };
  // The icon buttons are taller than the text buttons: the row's line
  // that crosses the most buttons, within a few lines above its bottom.
  std::optional<std::pair<int, int>> best;
  // `most` is the largest number of runs seen so far and `first` the row where a candidate was
  // first found; together they decide when to replace `best` and when to stop.
  std::size_t most = 0;
  int first = 0;
  // Rows are read upwards from just inside the bottom edge, for at most 118 rows and never past
  // the window's top.
  for (int y = window.y1 - 2; y > window.y1 - 120 && y > window.y0; --y) {
    // Keeps the search within one row of buttons: with a first hit at y 500, rows down to 490 are
    // still tried and 489 ends the loop.
    if (best && first - y > 10) break;
    std::map<std::uint32_t, int> counts;
    for (int x = window.x0; x < window.x1; ++x) ++counts[at(x, y)];
    // The commonest colour is worked out afresh for each row, so no theme colour is fixed here.
    const std::uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    std::vector<std::pair<int, int>> runs;
    int begin = -1;
    // Two pixels are left out at each side so that the window's border does not count as a run.
    for (int x = window.x0 + 2; x < window.x1 - 2; ++x) {
      const bool differs = at(x, y) != background;
      if (differs && begin < 0) begin = x;
      if (!differs && begin >= 0) {
        // Shorter runs, such as thin marks or single letters, are dropped. The stored end is
        // exclusive.
        if (x - begin >= 20) runs.emplace_back(begin, x);
        begin = -1;
      }
    }
    // Only a row with strictly more runs replaces the best one, so among equal rows the lowest is
    // kept.
    if (runs.size() < 2 || runs.size() <= most) continue;
    if (!best) first = y;
    most = runs.size();
    // The middle of the rightmost run: one from 300 to 360 gives x 330.
    best = std::make_pair((runs.back().first + runs.back().second) / 2, y);
  }
  return best;
}

TEST(XvfbDesktop, ALiquifyStrokeAndApplyAreWhatCanvasLiquifyDoes) {
  const fs::path folder = desktop_test_folder(folders, "desktop-liquify");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call_each_attached(endpoint, setup));
  // At zoom 1 a document pixel is a screen pixel, and with no pan or fit the picture sits in the
  // middle of the canvas area. The image_x and image_y sums below depend on both.
  ASSERT_TRUE(call_attached(endpoint, "view.set",
                            json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}})
                  .ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto layout = session->screenshot();
  ASSERT_TRUE(layout.ok()) << layout.error();
  // The bounding box of all backdrop pixels in the frame. The picture covers the middle of it but
  // does not change its outer edges.
  Box canvas;
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x)
      if (layout->pixel(static_cast<std::uint32_t>(frame->x + x), static_cast<std::uint32_t>(frame->y + y)) ==
          graphite_backdrop) {
        canvas.x0 = std::min(canvas.x0, frame->x + x);
        canvas.y0 = std::min(canvas.y0, frame->y + y);
        canvas.x1 = std::max(canvas.x1, frame->x + x + 1);
        canvas.y1 = std::max(canvas.y1, frame->y + y + 1);
      }
  ASSERT_GT(canvas.x1, canvas.x0);
  // The picture's left edge on the screen: a canvas from x 300 to 1100 has its centre at 700, so a
  // picture 200 wide starts at 600.
  const int image_x = (canvas.x0 + canvas.x1) / 2 - document_width / 2;
  const int image_y = (canvas.y0 + canvas.y1) / 2 - document_height / 2;

  // The pointer away from the canvas while the screen is compared.
  const auto park = [&] { return session->step({"mousemove", std::to_string(frame->x + 300), std::to_string(frame->y + 90)}); };
  ASSERT_TRUE(park().ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  // The picture to compare against for finding the dialog, so it has to be taken before the dialog
  // opens.
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok());
  ASSERT_TRUE(call_attached(endpoint, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({1})}}).ok());
  // The document with 4 pixels to spare on each side. Leaving it out keeps the stroke's preview
  // from being counted as part of the dialog.
  Box picture;
  picture.x0 = image_x - 4;
  picture.y0 = image_y - 4;
  picture.x1 = image_x + document_width + 4;
  picture.y1 = image_y + document_height + 4;
  // The dialog on the screen, outside the picture.
  ASSERT_TRUE(eventually([&] {
    if (!frames_passed(endpoint, 1).ok()) return false;
    auto shot = session->screenshot();
    return shot.ok() && changed_box(*closed, *shot, *frame, picture).x1 >= 0;
  }));

  // Across the rectangle's right edge, so the edge moves.
  ASSERT_TRUE(session->drag({image_x + 92, image_y + 50}, {image_x + 108, image_y + 52}, 8).ok());
  ASSERT_TRUE(park().ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto open = session->screenshot();
  ASSERT_TRUE(open.ok());
  ASSERT_TRUE(write_png(folder / "liquify-open.png", *open).ok());
  // Measured again on the screenshot the button is looked up in; the wait above only showed that
  // something had appeared.
  const Box dialog = changed_box(*closed, *open, *frame, picture);
  ASSERT_GT(dialog.x1, dialog.x0) << "no dialog on screen";
  const auto apply = last_button(*open, dialog);
  ASSERT_TRUE(apply.has_value()) << "no Apply button";
  ASSERT_TRUE(session->click({apply->first, apply->second}).ok());

  // Stays null until a successful canvas.liquify is found in the events, which is what is_object()
  // checks. Its arguments are replayed headless below.
  json::Value liquify;
  eventually(
      [&] {
        auto events = call_attached(endpoint, "replay.events", json::Value{{"start", 0}, {"limit", 64}});
        EXPECT_TRUE(events.ok()) << events.error();
        // Returning true ends the polling at once; the failed call is already recorded, and the
        // assertion after the loop stops the test.
        if (!events.ok()) return true;
        for (const json::Value& event : (*events)["result"]["events"])
          if (event["source"].value("action", "") == "canvas.liquify" && event.value("success", false))
            liquify = event["source"]["args"];
        return liquify.is_object();
      },
      100ms);
  // Saved before the assertion, so a run where the click missed still leaves a picture to look at.
  auto after = session->screenshot();
  if (after.ok()) (void)write_png(folder / "liquify-applied.png", *after);
  ASSERT_TRUE(liquify.is_object()) << "no canvas.liquify applied; clicked " << apply->first << "," << apply->second
                                   << " in " << dialog.x0 << "," << dialog.y0 << "-" << dialog.x1 << "," << dialog.y1;
  ASSERT_TRUE(liquify.contains("steps") && liquify["steps"].is_array());
  EXPECT_FALSE(liquify["steps"].empty());
  auto shot = call_attached(endpoint, "canvas.snapshot", json::Value::object());
  ASSERT_TRUE(shot.ok()) << shot.error();
  auto desktop_digest = snapshot_pixel_digest((*shot)["result"], folder / "desktop.png");
  ASSERT_TRUE(desktop_digest.ok()) << desktop_digest.error();

  // Headless: the same document, found by its identity and revision, and
  // the same steps.
  std::vector<json::Value> lines = setup_lines();
  // This first headless run only reads the revision the document has after the setup, which the
  // liquify call below is given.
  lines.push_back(json::Value{{"action", "canvas.state"}, {"args", json::Value::object()}});
  const auto state = run_headless_script(folder, lines);
  ASSERT_TRUE(state.ok() && !state->empty());
  const std::uint64_t revision = state->back()["data"]["result"]["revision"].get<std::uint64_t>();
  std::optional<std::string> expected;
  // The identity of the headless document is not known beforehand, so 1 to 16 are tried in turn,
  // each on a newly built document, until one run gives a digest.
  for (std::uint64_t identity = 1; identity <= 16 && !expected; ++identity) {
    json::Value args = liquify;
    // Only the identity and revision are replaced; the steps and other arguments stay as the
    // desktop recorded them.
    args["document_identity"] = identity;
    args["document_revision"] = revision;
    std::vector<json::Value> run = setup_lines();
    run.push_back(json::Value{{"action", "canvas.liquify"}, {"args", args}});
    run.push_back(json::Value{{"action", "canvas.snapshot"}, {"args", json::Value::object()}});
    const auto answers = run_headless_script(folder, run);
    // A complete run has six answers, one for each of the four setup actions, the liquify and the
    // snapshot. Any other number rules this identity out.
    if (!answers.ok() || answers->size() != run.size()) continue;
    auto digest = snapshot_pixel_digest(answers->back()["data"]["result"], folder / "headless.png");
    ASSERT_TRUE(digest.ok()) << digest.error();
    expected = *digest;
  }
  ASSERT_TRUE(expected.has_value()) << "headless canvas.liquify failed";
  // Compares digests of the two snapshots' pixels, so equality covers the whole picture and not
  // just the area of the stroke.
  EXPECT_EQ(*desktop_digest, *expected);
}

}  // namespace
}  // namespace tavelu::test
