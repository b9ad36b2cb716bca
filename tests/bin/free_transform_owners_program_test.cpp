// Free Transform of raster owners in the desktop program on a virtual X
// screen: a layer with its linked raster mask moved by a drag inside its
// frame, then two linked layers scaled by a corner handle, each applied with
// Enter, leave the pixels and the mask that a headless canvas.transform with
// the same arguments leaves.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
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

// Builds one document in two places and compares what comes out. In the desktop program the two
// transforms come from pointer drags and Enter; their arguments are then read back from its
// journal and given to headless_outcome, which replays the same setup and the same
// canvas.transform calls without a window. Both sides end in a digest of the composite and the
// text of the mask's samples. Because the headless run borrows the recorded arguments, equal
// pixels say nothing about whether a drag gave the right ones, so the test checks those
// separately.
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The size serves the setup, the placing of the document on the screen and the mask snapshot, so
// changing it moves all three together. The coordinates in the test are fixed and must stay inside
// it.
constexpr int document_width = 200;
constexpr int document_height = 120;
// The setup's fill colour #3366CC with full alpha in the lowest byte, the form in which screen
// pixels are compared.
constexpr std::uint32_t blue = 0x3366CCFFu;

json::Value rectangle(int x, int y, int width, int height) {
  return json::Value{{"kind", "rectangle"}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// Layer 1: a blue 60 x 40 rectangle at (40, 30) under a linked mask that
// hides a 20 x 20 hole at (55, 40). Layers 2 and 3, linked: a red
// rectangle at (110, 70) and a green one at (150, 20). Layer 1 active.
const std::vector<std::pair<std::string, json::Value>> setup = {
    {"canvas.new", json::Value{{"width", document_width}, {"height", document_height}}},
    {"selection.shape", rectangle(40, 30, 60, 40)},
    {"layer.fill", json::Value{{"x", 50}, {"y", 50}, {"color", "#3366CC"}}},
    {"layer.add", json::Value::object()},
    {"selection.shape", rectangle(110, 70, 40, 30)},
    {"layer.fill", json::Value{{"x", 120}, {"y", 80}, {"color", "#CC3322"}}},
    {"layer.add", json::Value::object()},
    {"selection.shape", rectangle(150, 20, 30, 30)},
    {"layer.fill", json::Value{{"x", 160}, {"y", 30}, {"color", "#22AA55"}}},
    {"layer.links.set", json::Value{{"layer_ids", json::Value::array({2, 3})}, {"linked", true}}},
    {"selection.shape", rectangle(55, 40, 20, 20)},
    {"mask.create", json::Value{{"owner", json::Value{{"kind", "layer"}, {"id", 1}}}, {"source", "selection"},
                                {"select", false}}},
    {"mask.invert", json::Value{{"mask_id", 1}}},
    {"selection.deselect", json::Value::object()},
    {"layer.select", json::Value{{"layer_id", 1}}},
};

// The composite's PNG digest and the mask's bytes.
struct Outcome {
  // A digest as text, enough to tell that the pictures differ but not where; the PNGs named in
  // each snapshot_pixel_digest call are for that.
  std::string pixels;
  std::string mask;
};

// Turns the samples array into its JSON text, so that comparing two masks is one string comparison
// that covers values and order. An answer of another shape becomes an error that carries the
// answer itself, rather than an empty string that could equal another empty one.
Result<std::string, std::string> mask_bytes(const json::Value& result) {
  if (!result.is_object() || !result.contains("samples") || !result["samples"].is_array())
    return fail("no mask samples: " + result.dump());
  return result["samples"].dump();
}

// Asks for the whole document, not just the layer's bounds, so that a mask left behind or moved
// too far also shows up. Both sides must use these same arguments, or the sample arrays would not
// line up.
json::Value mask_snapshot_args() {
  return json::Value{{"mask_id", 1}, {"x", 0}, {"y", 0}, {"width", document_width}, {"height", document_height}};
}

// Runs the setup, the given transforms and then two snapshots as one script. The snapshots must
// stay the last two lines, picture before mask, since the answers are picked by their distance
// from the end: with 15 setup lines and 2 transforms there are 19 answers, the picture's at index
// 17 and the mask's at 18.
Result<Outcome, std::string> headless_outcome(const fs::path& folder, const std::vector<json::Value>& transforms) {
  std::vector<json::Value> lines;
  for (const auto& [action, args] : setup) lines.push_back(json::Value{{"action", action}, {"args", args}});
  for (const json::Value& args : transforms) lines.push_back(json::Value{{"action", "canvas.transform"}, {"args", args}});
  lines.push_back(json::Value{{"action", "canvas.snapshot"}, {"args", json::Value::object()}});
  lines.push_back(json::Value{{"action", "mask.snapshot"}, {"args", mask_snapshot_args()}});
  auto answers = run_headless_script(folder, lines);
  if (!answers.ok()) return fail(answers.error());
  // One answer per line is required before any is picked by position; a script cut short would
  // otherwise offer some other action's answer as the snapshot.
  if (answers->size() != lines.size()) return fail("headless answers: " + std::to_string(answers->size()));
  for (const json::Value& answer : *answers)
    if (!answer.value("ok", true)) return fail("headless failure: " + answer.dump());
  auto pixels = snapshot_pixel_digest((*answers)[answers->size() - 2]["data"]["result"], folder / "headless.png");
  if (!pixels.ok()) return fail(pixels.error());
  auto mask = mask_bytes(answers->back()["data"]["result"]);
  if (!mask.ok()) return fail(mask.error());
  return Outcome{*pixels, *mask};
}

TEST(XvfbDesktop, MaskedAndLinkedLayersTransformedByTheirHandlesAreWhatCanvasTransformMakes) {
  const fs::path folder = desktop_test_folder(folders, "desktop-free-transform-owners");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call_each_attached(endpoint, setup));
  // The setup has to be in the document by now, as the point (45, 35) is looked for in blue. It
  // lies in the blue rectangle (40, 30)-(100, 70) and outside the masked hole (55, 40)-(75, 60).
  auto placed = show_document_at_actual_pixels(*session, endpoint, *frame, document_width, document_height, {45, 35},
                                               blue);
  ASSERT_TRUE(placed.ok()) << placed.error();
  const windowing::ScreenPoint image = *placed;
  // Document coordinates to screen coordinates. Adding the origin is enough because one document
  // pixel is one screen pixel here.
  const auto at = [&](int x, int y) { return windowing::ScreenPoint{image.x + x, image.y + y}; };
  // Takes the pointer to the window's lower left, 40 pixels in from both edges. The first drag
  // ends at (108, 72), close to the point (110, 65) that is read next, so the pointer must not
  // stay there.
  const auto park = [&] {
    return session->step({"mousemove", std::to_string(frame->x + 40), std::to_string(frame->y + frame->height - 40)});
  };
  ASSERT_TRUE(park().ok());
  // Waits until the journal holds at least this many transforms. The count runs over the whole
  // session, hence 1 after the first Enter and 2 after the second.
  const auto applied = [&](std::size_t count) {
    return eventually([&] {
      auto found = journal_arguments(endpoint, "canvas.transform");
      return found.ok() && found->size() >= count;
    });
  };

  // The layer and its mask: the frame around their bounds (40, 30)-(100, 70).
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok());
  ASSERT_TRUE(call_attached(endpoint, "ui.dispatch", json::Value{{"id", "transform.open"}}).ok());
  const windowing::ScreenPoint corner = at(40, 30);
  ASSERT_TRUE(screenshot_when(*session, [&](const RgbaImage& shot) {
    return screen_pixel(shot, corner.x, corner.y) != screen_pixel(*closed, corner.x, corner.y);
  })) << "no Free Transform frame";
  // Inside the frame, away from the handles, 20 right and 10 down.
  ASSERT_TRUE(session->drag(at(88, 62), at(108, 72), 10).ok());
  ASSERT_TRUE(park().ok());
  // The preview shows the moved rectangle where the document has none,
  // clear of the frame's handles and lines.
  const windowing::ScreenPoint moved = at(110, 65);
  auto previewed = screenshot_when(*session, [&](const RgbaImage& shot) {
    return screen_pixel(shot, moved.x, moved.y) == blue;
  });
  ASSERT_TRUE(previewed.has_value()) << "no owner preview";
  ASSERT_TRUE(write_png(folder / "masked-layer-preview.png", *previewed).ok());
  ASSERT_TRUE(session->step({"key", "Return"}).ok());
  ASSERT_TRUE(applied(1)) << "the masked layer was not transformed";

  // The two linked layers: bounds (110, 20)-(180, 100); the bottom right
  // corner dragged 10 further out.
  ASSERT_TRUE(call_attached(endpoint, "layer.select", json::Value{{"layer_id", 2}}).ok());
  auto before_linked = session->screenshot();
  ASSERT_TRUE(before_linked.ok());
  ASSERT_TRUE(call_attached(endpoint, "ui.dispatch", json::Value{{"id", "transform.open"}}).ok());
  // The corner of the joint bounds, where neither linked layer has a pixel: red starts at y = 70
  // and green at x = 150. The moved blue layer starts at y = 40, so a change here is the frame's.
  const windowing::ScreenPoint linked_corner = at(110, 20);
  ASSERT_TRUE(screenshot_when(*session, [&](const RgbaImage& shot) {
    return screen_pixel(shot, linked_corner.x, linked_corner.y) !=
           screen_pixel(*before_linked, linked_corner.x, linked_corner.y);
  })) << "no frame around the linked layers";
  ASSERT_TRUE(session->drag(at(180, 100), at(190, 110), 10).ok());
  ASSERT_TRUE(park().ok());
  // The red rectangle grows left and down about the centre (145, 60).
  const windowing::ScreenPoint scaled = at(105, 90);
  auto dragged = screenshot_when(*session, [&](const RgbaImage& shot) {
    return screen_pixel(shot, scaled.x, scaled.y) == 0xCC3322FFu;
  });
  ASSERT_TRUE(dragged.has_value()) << "no preview of the linked layers";
  ASSERT_TRUE(write_png(folder / "linked-layers-preview.png", *dragged).ok());
  ASSERT_TRUE(session->step({"key", "Return"}).ok());
  ASSERT_TRUE(applied(2)) << "the linked layers were not transformed";

  auto transforms = journal_arguments(endpoint, "canvas.transform");
  // Exactly two: applied() would also accept more, and the headless run replays whatever is in
  // this list.
  ASSERT_TRUE(transforms.ok() && transforms->size() == 2);
  const json::Value& masked = (*transforms)[0];
  const json::Value& linked = (*transforms)[1];
  EXPECT_EQ(masked["layer_ids"], json::Value::array({1})) << masked.dump();
  // The defaults in these checks are values that fail them, so an argument left out of the journal
  // is not taken for a correct one.
  EXPECT_EQ(masked.value("target", ""), "layer");
  EXPECT_EQ(masked.value("translate_x", 0.0), 20.0) << masked.dump();
  EXPECT_EQ(masked.value("translate_y", 0.0), 10.0) << masked.dump();
  EXPECT_EQ(linked["layer_ids"], json::Value::array({2, 3})) << linked.dump();
  // Only growth is asked for, not a ratio; the exact scale reaches the headless run through the
  // recorded arguments.
  EXPECT_GT(linked.value("scale_x", 1.0), 1.0) << linked.dump();

  auto shot = call_attached(endpoint, "canvas.snapshot", json::Value::object());
  ASSERT_TRUE(shot.ok()) << shot.error();
  auto desktop_pixels = snapshot_pixel_digest((*shot)["result"], folder / "desktop.png");
  ASSERT_TRUE(desktop_pixels.ok()) << desktop_pixels.error();
  auto desktop_mask = call_attached(endpoint, "mask.snapshot", mask_snapshot_args());
  ASSERT_TRUE(desktop_mask.ok()) << desktop_mask.error();
  auto mask = mask_bytes((*desktop_mask)["result"]);
  ASSERT_TRUE(mask.ok()) << mask.error();

  auto expected = headless_outcome(folder, *transforms);
  ASSERT_TRUE(expected.ok()) << expected.error();
  EXPECT_EQ(*desktop_pixels, expected->pixels);
  EXPECT_EQ(*mask, expected->mask);
}

}  // namespace
}  // namespace tavelu::test
