// The Tools, Tool Options and Brush tabs in the running program on a
// virtual X screen: a click on the toolbox's flood-fill button, then a
// click on the canvas fills the blank layer with the foreground colour;
// a saved brush gets its card with a stroke picture from the preview
// worker. Screenshots are kept for a look.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "attached_desktop.h"
#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A rectangle in screen pixels whose right and bottom edges are exclusive: the last column is x +
// width - 1. Panel bodies and the buttons found inside them share it, so either can be clicked at
// its middle without further conversion.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Drives one running program in two ways: actions go through the session file's endpoint, while
// clicks and screenshots go through the X session. start() must succeed before anything else is
// used, because the other methods dereference session_ unchecked.
class ToolboxProgram {
 public:
  ::testing::AssertionResult start(std::string_view name) {
    folder_ = desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", name);
    fs::create_directories(folder_ / "C");
    auto window = start_attached_desktop(folder_, session_);
    if (!window.ok()) return ::testing::AssertionFailure() << window.error();
    // A window can exist before it is viewable, so its geometry is only accepted once it is. The
    // origin is read this one time; body() would give wrong places if the window moved afterwards.
    const auto frame =
        session_->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
    if (!frame) return ::testing::AssertionFailure() << "window not shown";
    origin_x_ = frame->x;
    origin_y_ = frame->y;
    return ::testing::AssertionSuccess();
  }

  fs::path endpoint() const { return folder_ / "C" / "session.json"; }

  // A failed call is recorded as a test failure but does not stop the test. The caller then gets a
  // null value, so its shape has to be checked before members are read, as body() does.
  json::Value call(const std::string& action, const json::Value& args) {
    auto answer = call_attached(endpoint(), action, args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? (*answer)["result"] : json::Value();
  }

  // The panel's body below its group's bar, in screen pixels.
  std::optional<Box> body(std::string_view panel) {
    const json::Value listed = call("window.list", json::Value::object());
    if (!listed.is_object() || !listed.contains("actual")) return std::nullopt;
    for (const json::Value& entry : listed["actual"]) {
      // Entries of other panels and entries without a bounds object are passed over; the first one
      // left decides.
      if (!entry.is_object() || entry.value("id", json::Value()) != panel || !entry["bounds"].is_object()) continue;
      const json::Value& b = entry["bounds"];
      // Bounds are fractional and relative to the window. Rounding the left and top up leaves out
      // a partly covered first pixel, and sizes are rounded down: x 10.2 and width 50.9 become 11
      // and 50, plus the window's origin.
      Box box{origin_x_ + static_cast<int>(std::ceil(b["x"].get<double>())),
              origin_y_ + static_cast<int>(std::ceil(b["y"].get<double>())),
              static_cast<int>(std::floor(b["width"].get<double>())),
              static_cast<int>(std::floor(b["height"].get<double>()))};
      if (entry.contains("header") && entry["header"].is_object()) {
        const int bar = origin_y_ + static_cast<int>(std::ceil(entry["header"]["bar"]["max"]["y"].get<double>()));
        // The height has to shrink before y moves, since the difference is taken from the old top.
        // With y 100, height 300 and the bar ending at 128, the body becomes y 128, height 272. A
        // bar ending above the top changes nothing.
        box.height -= std::max(0, bar - box.y);
        box.y = std::max(box.y, bar);
      }
      return box;
    }
    return std::nullopt;
  }

  // Reads the canvas's own pixels through the program rather than off the screen, so the tests
  // index the picture in document coordinates.
  Result<RgbaImage, std::string> snapshot() {
    const json::Value result = call("canvas.snapshot", json::Value::object());
    return read_snapshot(result, folder_ / "snapshot.png");
  }

  // True only means that the click was sent. Its effect comes later and has to be waited for, with
  // settle() or by polling.
  bool click(int x, int y) { return session_->click({x, y}).ok(); }

  Result<RgbaImage, std::string> screenshot() { return session_->screenshot(); }

  // These pictures decide no test, so a failed screenshot or write is ignored.
  void keep(const std::string& name) {
    if (auto shot = session_->screenshot(); shot.ok()) (void)write_png(folder_ / name, *shot);
  }

  // Waits for the window to show the latest state: frames drawn after it.
  void settle() { EXPECT_TRUE(frames_passed(endpoint()).ok()); }

 private:
  fs::path folder_;
  std::optional<XvfbSession> session_;
  int origin_x_ = 0;
  int origin_y_ = 0;
};

// The buttons of a toolbox row: runs of at least 16 columns on the body's
// middle line whose pixels differ from the body's first pixel there.
std::vector<Box> toolbox_buttons(const RgbaImage& shot, const Box& body) {
  std::vector<Box> buttons;
  const auto y = static_cast<std::uint32_t>(body.y + body.height / 2);
  // Every other pixel is judged against this one, so two columns in from the left edge must be
  // bare background. The comparison is exact, with no tolerance for near colours.
  const std::uint32_t background = shot.pixel(static_cast<std::uint32_t>(body.x + 2), y);
  int start = -1;
  // The loop runs one column past the body so that a button touching the right edge still gets
  // closed. The bounds check comes first in the condition, so that extra column is never read.
  for (int x = body.x + 2; x <= body.x + body.width; ++x) {
    const bool ink = x < body.x + body.width && shot.pixel(static_cast<std::uint32_t>(x), y) != background;
    if (ink && start < 0) start = x;
    if (!ink && start >= 0) {
      // A run from column 40 that ends before 64 is 24 wide and kept; one of 15 columns is
      // dropped. The box takes the body's full height because only the middle line was looked at.
      if (x - start >= 16) buttons.push_back(Box{start, body.y, x - start, body.height});
      start = -1;
    }
  }
  return buttons;
}

TEST(XvfbDesktop, AClickOnTheToolboxFillToolThenOnTheCanvasFillsTheLayer) {
  ToolboxProgram program;
  ASSERT_TRUE(program.start("toolbox-fill"));
  // This size makes (120, 80) the middle and (239, 159) the last pixel in the checks below.
  program.call("canvas.new", json::Value{{"width", 240}, {"height", 160}});
  // The later click aims at the middle of the canvas panel, so the view is put into a known state
  // instead of depending on a fitted zoom.
  program.call("view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}});
  program.call("brush.set", json::Value{{"color", "#3366CC"}});
  program.settle();
  program.keep("before.png");

  const auto tools = program.body("toolbox");
  ASSERT_TRUE(tools.has_value()) << "no Tools tab";
  auto shot = program.screenshot();
  ASSERT_TRUE(shot.ok()) << shot.error();
  const std::vector<Box> buttons = toolbox_buttons(*shot, *tools);
  // Move, then Flood Fill.
  ASSERT_GE(buttons.size(), 2u) << "no toolbox buttons";
  ASSERT_TRUE(program.click(buttons[1].x + buttons[1].width / 2, tools->y + tools->height / 2));
  program.settle();
  program.keep("fill-mode.png");

  auto before = program.snapshot();
  ASSERT_TRUE(before.ok()) << before.error();
  // The low byte of a pixel is its alpha, as in 0x3366CCFF, where it is 0xFF. Zero means nothing
  // is painted there yet.
  ASSERT_EQ(before->pixel(120, 80) & 0xFF, 0u) << "the new layer is not blank";
  const auto canvas = program.body("canvas");
  ASSERT_TRUE(canvas.has_value());
  ASSERT_TRUE(program.click(canvas->x + canvas->width / 2, canvas->y + canvas->height / 2));

  std::optional<RgbaImage> after;
  // The fill arrives some time after the click, so snapshots are polled and the first that differs
  // from the blank one is kept. The poll's own result can be dropped because the check on after
  // covers a timeout.
  eventually([&] {
    auto now = program.snapshot();
    if (now.ok() && now->rgba != before->rgba) after = std::move(now).value();
    return after.has_value();
  });
  ASSERT_TRUE(after.has_value()) << "the click filled nothing";
  program.keep("filled.png");
  // A contiguous fill of a blank layer covers all of it.
  for (const auto& [x, y] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}, {120, 80}, {239, 159}})
    EXPECT_EQ(after->pixel(x, y), 0x3366CCFFu) << x << "," << y;

  // The option sets of two more modes, for a look.
  program.call("toolbox.mode.selection_wand", json::Value::object());
  program.settle();
  program.keep("wand-mode.png");
  program.call("toolbox.mode.move", json::Value::object());
  program.settle();
  program.keep("move-mode.png");
}

TEST(XvfbDesktop, ASavedBrushShowsItsCardWithAStrokePicture) {
  ToolboxProgram program;
  ASSERT_TRUE(program.start("brush-card"));
  // The tab is brought forward and settled before its body and the baseline picture are taken;
  // otherwise the switch itself would count as changed pixels.
  program.call("window.command", json::Value{{"panel", "brush"}, {"operation", "focus"}});
  program.settle();
  const auto brush = program.body("brush");
  ASSERT_TRUE(brush.has_value());
  auto before = program.screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  const json::Value parameters{{"radius", 6},         {"opacity", 1},         {"hardness", 0.85},
                               {"stabilizer", 0.35},  {"pressure_size", true}, {"pressure_opacity", false},
                               {"pressure_gamma", 1}, {"minimum_radius", 0.08}, {"spacing", 0.11},
                               {"minimum_opacity", 0}, {"flow", 1},           {"opacity_mode", "dab"}};
  program.call("brush.presets.upsert", json::Value{{"name", "Soft Round"},
                                                   {"owner", "painting"},
                                                   {"tool_id", "brush"},
                                                   {"parameters", parameters}});
  // The card appears, then its stroke picture replaces the stand-in wave.
  Result<RgbaImage, std::string> after = fail(std::string("no screenshot"));
  int changed = 0;
  eventually([&] {
    program.settle();
    after = program.screenshot();
    // Returning true ends the polling early on a failed screenshot; the assertion after the loop
    // then reports its error.
    if (!after.ok()) return true;
    // Each round compares with the baseline afresh. Without this reset, small differences would
    // add up over rounds and pass the threshold.
    changed = 0;
    for (int y = brush->y; y < brush->y + brush->height; ++y)
      for (int x = brush->x; x < brush->x + brush->width; ++x)
        if (after->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
            before->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
          ++changed;
    return changed > 200;
  });
  ASSERT_TRUE(after.ok()) << after.error();
  program.keep("brush-card.png");
  // After a timeout, changed still holds the last round's count, so this is where a tab that
  // stayed the same fails. Exactly 200 differing pixels are not enough.
  EXPECT_GT(changed, 200) << "the Brush tab did not change";
}

}  // namespace
}  // namespace tavelu::test
