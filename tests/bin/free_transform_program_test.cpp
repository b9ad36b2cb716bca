// Free Transform in the desktop program on a virtual X screen: a drag of a
// corner handle and Enter apply the transform, and the pixels are those a
// headless canvas.transform with the same parameters makes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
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

// Compares a Free Transform made by hand with one made by number. The test places the document on
// whole screen pixels by finding the canvas backdrop in a screenshot, drags a corner handle,
// presses Enter and waits until the program reports a transform. headless_digest then builds the
// same document and applies a scale worked out from the drag's coordinates, so the comparison
// covers the way from pointer to scale as well as the resampling. Each step that reads the screen
// or sends the pointer depends on the view settings before it having been drawn.
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr int document_width = 200;
constexpr int document_height = 120;

// A blue 60 x 40 rectangle at (40, 30) on the one transparent layer.
const std::vector<std::pair<std::string, json::Value>> setup = {
    {"canvas.new", json::Value{{"width", document_width}, {"height", document_height}}},
    {"selection.shape", json::Value{{"kind", "rectangle"}, {"x", 40}, {"y", 30}, {"width", 60}, {"height", 40}}},
    {"layer.fill", json::Value{{"x", 50}, {"y", 50}, {"color", "#3366CC"}}},
    {"selection.deselect", json::Value::object()},
};

// The same document headless, transformed by canvas.transform.
Result<std::string, std::string> headless_digest(const fs::path& folder, const json::Value& parameters) {
  // The setup, one canvas.transform and a snapshot form a single script. The snapshot must be its
  // last line, because the digest is taken from the last answer.
  std::vector<json::Value> lines;
  for (const auto& [action, args] : setup) lines.push_back(json::Value{{"action", action}, {"args", args}});
  lines.push_back(json::Value{{"action", "canvas.transform"}, {"args", parameters}});
  lines.push_back(json::Value{{"action", "canvas.snapshot"}, {"args", json::Value::object()}});
  auto answers = run_headless_script(folder, lines);
  if (!answers.ok()) return fail(answers.error());
  // Taking the last element of an empty list is undefined, so no answers at all becomes an error
  // here.
  if (answers->empty()) return fail(std::string("no answer"));
  return snapshot_pixel_digest(answers->back()["data"]["result"], folder / "headless.png");
}

TEST(XvfbDesktop, ACornerDragAndEnterTransformAsCanvasTransformDoes) {
  const fs::path folder = desktop_test_folder(folders, "desktop-free-transform");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  // The window's position and size turn window pixels into screen coordinates below, so they are
  // read only once it is viewable.
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call_each_attached(endpoint, setup));

  // The document at 100 % on whole screen pixels.
  ASSERT_TRUE(call_attached(endpoint, "view.set",
                            json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}})
                  .ok());
  // The new view has to be on the screen before the screenshot, or the backdrop would be measured
  // in the old one.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto layout = session->screenshot();
  ASSERT_TRUE(layout.ok()) << layout.error();
  // The bounding box of the backdrop colour in window coordinates, with x1 and y1 one past the
  // last pixel. The starting values are an inverted box, so if the colour is found nowhere x1
  // stays -1 and the check after the loop fails.
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x)
      if (layout->pixel(static_cast<std::uint32_t>(frame->x + x), static_cast<std::uint32_t>(frame->y + y)) ==
          graphite_backdrop) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  ASSERT_GT(x1, x0) << "no canvas backdrop";
  // With no pan the document sits centred in the backdrop, so its edge is the centre less half its
  // size. The division is in floating point because that edge can fall on half a pixel: a backdrop
  // from 0 to 801 gives 400.5 - 100 = 300.5.
  const double left = (x0 + x1) / 2.0 - document_width / 2.0;
  const double top = (y0 + y1) / 2.0 - document_height / 2.0;
  // Pans by the fraction alone, which brings the edge down to the pixel below: 300.5 becomes 300
  // with a pan of -0.5. Without it the handles would lie between pixels and the whole-pixel drag
  // would not give a scale of exactly 2.
  ASSERT_TRUE(call_attached(endpoint, "view.set",
                            json::Value{{"zoom", 1.0},
                                        {"pan_x", std::floor(left) - left},
                                        {"pan_y", std::floor(top) - top},
                                        {"fit", false}})
                  .ok());
  // The same floor as in the pan, plus the window's own position, since the pointer is moved in
  // screen coordinates.
  const int image_x = frame->x + static_cast<int>(std::floor(left));
  const int image_y = frame->y + static_cast<int>(std::floor(top));
  ASSERT_TRUE(frames_passed(endpoint).ok());

  auto before = call_attached(endpoint, "canvas.state", json::Value::object());
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(call_attached(endpoint, "ui.dispatch", json::Value{{"id", "transform.open"}}).ok());
  // The drag must not start before the frame and its handles are up.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto opened = session->screenshot();
  ASSERT_TRUE(opened.ok());
  // The pictures are kept for a person to look at after a failure; nothing compares them.
  ASSERT_TRUE(write_png(folder / "free-transform-open.png", *opened).ok());

  // The bottom right corner of the rectangle's bounds (100, 70) to
  // (130, 90): about the centre (70, 50) both axes scale by 2.
  ASSERT_TRUE(session->drag({image_x + 100, image_y + 70}, {image_x + 130, image_y + 90}, 10).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto dragged = session->screenshot();
  ASSERT_TRUE(dragged.ok());
  ASSERT_TRUE(write_png(folder / "free-transform-dragged.png", *dragged).ok());
  ASSERT_TRUE(session->step({"key", "Return"}).ok());

  json::Value transformed;
  // The outcome of the wait is not used, the check after it decides. A failed call returns true to
  // stop the polling at once, and as transformed is still null then, that check ends the test.
  eventually(
      [&] {
        auto state = call_attached(endpoint, "canvas.transform.state", json::Value::object());
        EXPECT_TRUE(state.ok()) << state.error();
        if (!state.ok()) return true;
        if ((*state)["result"].value("available", false)) transformed = (*state)["result"];
        return transformed.is_object();
      },
      100ms);
  ASSERT_TRUE(transformed.is_object()) << "no transform applied";
  auto shot = call_attached(endpoint, "canvas.snapshot", json::Value::object());
  ASSERT_TRUE(shot.ok()) << shot.error();
  auto desktop_digest = snapshot_pixel_digest((*shot)["result"], folder / "desktop.png");
  ASSERT_TRUE(desktop_digest.ok()) << desktop_digest.error();

  // Worked out from the drag, not read from the program: (130 - 70) / (100 - 70) = 2 and (90 - 50)
  // / (70 - 50) = 2. The rectangle grows to (10, 10)-(130, 90), inside the 200 x 120 canvas, so no
  // edge is cut off.
  const json::Value parameters{{"scale_x", 2.0}, {"scale_y", 2.0}};
  auto expected = headless_digest(folder, parameters);
  ASSERT_TRUE(expected.ok()) << expected.error();
  EXPECT_EQ(*desktop_digest, *expected) << transformed.dump();
}

}  // namespace
}  // namespace tavelu::test
