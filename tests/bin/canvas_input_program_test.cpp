// Input as a painter gives it to the desktop program on a virtual X screen,
// through real X events (xdotool): Space and middle drags pan the view by
// the drag and keep the revision, Alt alone holds the eyedropper and Alt
// and a click pick the colour under the pointer, a press followed at once
// by a move starts a marquee where the button went down, five fast taps of
// "]" step the brush five times, a marquee dragged out of the window
// ends there, the rectangles drawn while a marquee or a movement is
// dragged lie inside their edges, pixel for pixel, a pointer that
// leaves the canvas right after reaching it leaves no brush outline behind,
// and a brush drag paints its path while a floating panel's window holds
// the keyboard focus.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "canvas_on_screen.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr auto call = &call_attached;
constexpr int document_width = 200;
constexpr int document_height = 120;
std::string text(int value) { return std::to_string(value); }

// The transparent document's 12-pixel checker, as the canvas shows it.
bool checker(std::uint32_t pixel) { return pixel == 0xFDFDFDFFu || pixel == 0xF3F5F7FFu; }

struct Placed {
  int x = 0;
  int y = 0;
};

// A desktop with a 200 x 120 document shown at 100 % on whole screen
// pixels, and where its pixel (0, 0) lies.
struct Desktop {
  explicit Desktop(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start() {
    if (auto started = start_attached_desktop(folder, session, window); !started) return started;
    const auto geometry =
        viewable_frame(*session, window);
    if (!geometry) return ::testing::AssertionFailure() << "the window did not show";
    frame = *geometry;
    if (!call(endpoint, "canvas.new", json::Value{{"width", document_width}, {"height", document_height}}).ok())
      return ::testing::AssertionFailure() << "canvas.new failed";
    // The pointer away from the canvas, so no brush outline covers it.
    if (!session->xdotool({"mousemove", text(frame.x + frame.width - 4), text(frame.y + frame.height - 4)}).ok())
      return ::testing::AssertionFailure() << "xdotool failed";
    return place();
  }

  // The view at 100 % with the document's corner on a whole pixel: the
  // canvas's backdrop found first, then the checker box where it must be.
  ::testing::AssertionResult place() {
    if (!call(endpoint, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}).ok())
      return ::testing::AssertionFailure() << "view.set failed";
    std::optional<double> left;
    std::optional<double> top;
    const bool backdrop = eventually([&] {
      auto shot = session->screenshot();
      if (!shot.ok()) return false;
      int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (shot->pixel(static_cast<std::uint32_t>(frame.x + x), static_cast<std::uint32_t>(frame.y + y)) ==
              graphite_backdrop) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
          }
      if (x1 <= x0) return false;
      left = (x0 + x1) / 2.0 - document_width / 2.0;
      top = (y0 + y1) / 2.0 - document_height / 2.0;
      return true;
    });
    if (!backdrop) return ::testing::AssertionFailure() << "no canvas backdrop on screen";
    const double pan_x = std::floor(*left) - *left;
    const double pan_y = std::floor(*top) - *top;
    if (!call(endpoint, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", pan_x}, {"pan_y", pan_y}}).ok())
      return ::testing::AssertionFailure() << "view.set failed";
    at = Placed{frame.x + static_cast<int>(std::floor(*left)), frame.y + static_cast<int>(std::floor(*top))};
    const bool shown = eventually([&] {
      auto shot = session->screenshot();
      if (!shot.ok()) return false;
      const auto pixel = [&](int x, int y) {
        return shot->pixel(static_cast<std::uint32_t>(at.x + x), static_cast<std::uint32_t>(at.y + y));
      };
      return checker(pixel(0, 0)) && checker(pixel(document_width - 1, document_height - 1)) &&
             !checker(pixel(-1, 0)) && !checker(pixel(document_width, document_height - 1));
    });
    if (!shown) return ::testing::AssertionFailure() << "the document is not where the view puts it";
    return ::testing::AssertionSuccess();
  }

  json::Value result(const std::string& action, const json::Value& args = json::Value::object()) {
    auto answer = call(endpoint, action, args);
    return answer ? *answer : json::Value();
  }
  std::vector<std::string> point(int x, int y) const { return {text(at.x + x), text(at.y + y)}; }
  // One step: what it holds arrives together, and the program takes it in
  // a frame before the next step goes.
  ::testing::AssertionResult xdotool(std::vector<std::string> arguments) {
    if (session->step(arguments).ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xdotool failed";
  }
  ::testing::AssertionResult focus() { return xdotool({"windowfocus", "--sync", text(static_cast<int>(window))}); }
  // The screen once `drawn` holds for it, kept in the folder as `name`;
  // when it never does, the last picture is kept there instead and handed
  // back in `missed`, for the failure to say what it shows.
  void keep_picture_when(const std::function<bool(const RgbaImage&)>& drawn, const std::string& name,
                         std::optional<RgbaImage>& missed) {
    missed.reset();
    if (const std::optional<RgbaImage> shot = screenshot_when(*session, drawn)) {
      ASSERT_TRUE(write_png(folder / name, *shot).ok());
      return;
    }
    auto last = session->screenshot();
    ASSERT_TRUE(last.ok());
    ASSERT_TRUE(write_png(folder / name, *last).ok());
    missed = std::move(last).value();
  }

  fs::path folder;
  fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  XWindowGeometry frame;
  Placed at;
};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(XvfbDesktop, SpaceAndMiddleDragsPanTheViewByTheDragAndKeepTheRevision) {
  Desktop desktop("desktop-pan");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(desktop.focus());
  const json::Value before = desktop.result("view.set");
  const double pan_x = before["result"]["pan_x"].get<double>();
  const double pan_y = before["result"]["pan_y"].get<double>();
  const std::uint64_t revision = before["revision"].get<std::uint64_t>();
  struct Case {
    const char* name;
    std::vector<std::string> down;
    std::vector<std::string> up;
    int dx;
    int dy;
  };
  const Case cases[] = {
      {"middle drag", {"mousedown", "2"}, {"mouseup", "2"}, 40, 20},
      {"space and left drag", {"keydown", "space", "mousedown", "1"}, {"mouseup", "1", "keyup", "space"}, -30, 25},
  };
  double moved_x = 0;
  double moved_y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(100, 60), c.down, {"mousemove"},
                                        desktop.point(100 + c.dx / 2, 60 + c.dy / 2), {"mousemove"},
                                        desktop.point(100 + c.dx, 60 + c.dy), c.up})));
    moved_x += c.dx;
    moved_y += c.dy;
    json::Value view;
    EXPECT_TRUE(eventually([&] {
      view = desktop.result("view.set");
      return view["result"]["pan_x"].get<double>() == pan_x + moved_x &&
             view["result"]["pan_y"].get<double>() == pan_y + moved_y;
    })) << view.dump();
    EXPECT_EQ(view["revision"].get<std::uint64_t>(), revision);
  }
  const json::Value state = desktop.result("canvas.state");
  EXPECT_EQ(state["result"]["drawing"], false);
}

TEST(XvfbDesktop, AltAndAClickPickTheColourUnderThePointerAndKeepTheBrushSize) {
  Desktop desktop("desktop-alt-pick");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(desktop.focus());
  // Alt alone holds the eyedropper: its loupe shows up and to the right of
  // the pointer while the key is down, and goes with its release.
  std::optional<RgbaImage> last;
  const auto loupe_pixels = [&] {
    auto shot = desktop.session->screenshot();
    if (!shot.ok()) return -1;
    last = *shot;
    int changed = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 85; x < 140; ++x)
        changed += checker(shot->pixel(static_cast<std::uint32_t>(desktop.at.x + x),
                                       static_cast<std::uint32_t>(desktop.at.y + y)))
                       ? 0
                       : 1;
    return changed;
  };
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(60, 100)})));
  ASSERT_TRUE(desktop.xdotool({"keydown", "alt"}));
  EXPECT_TRUE(eventually([&] { return loupe_pixels() > 1000; })) << "no loupe while Alt is held";
  if (last) (void)write_png(desktop.folder / "alt-loupe.png", *last);
  ASSERT_TRUE(desktop.xdotool({"keyup", "alt"}));
  EXPECT_TRUE(eventually([&] { return loupe_pixels() == 0; })) << "the loupe stayed after Alt's release";
  ASSERT_TRUE(call(desktop.endpoint, "brush.set", json::Value{{"color", "#000000"}, {"radius", 6.0}}).ok());
  ASSERT_TRUE(call(desktop.endpoint, "layer.fill", json::Value{{"x", 10}, {"y", 10}, {"color", "#FF0000"}}).ok());
  ASSERT_TRUE(desktop.xdotool(
      joined({{"mousemove"}, desktop.point(60, 50), {"keydown", "alt", "click", "1", "keyup", "alt"}})));
  json::Value brush;
  EXPECT_TRUE(eventually([&] {
    brush = desktop.result("brush.set");
    return brush["result"]["color"] == "#FF0000";
  })) << brush.dump();
  EXPECT_EQ(brush["result"]["radius"].get<double>(), 6.0);
  // Nothing was painted: the layer is the fill's red alone.
  auto snapshot = read_snapshot(desktop.result("canvas.snapshot")["result"], desktop.folder / "after-pick.png");
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  EXPECT_EQ(snapshot->pixel(60, 50), 0xFF0000FFu);
}

TEST(XvfbDesktop, APressFollowedAtOnceByAMoveStartsTheMarqueeWhereTheButtonWentDown) {
  Desktop desktop("desktop-press-place");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(call(desktop.endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "selection_rectangle"}})
                  .ok());
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(40, 30), {"mousedown", "1", "mousemove"},
                                      desktop.point(140, 90), {"mouseup", "1"}})));
  EXPECT_TRUE(eventually([&] { return desktop.result("canvas.state")["result"]["selection"]["active"] == true; }));
  // The selection, filled, is the box from the press to the release.
  ASSERT_TRUE(call(desktop.endpoint, "layer.fill", json::Value{{"x", 90}, {"y", 60}, {"color", "#00FF00"}}).ok());
  auto snapshot = read_snapshot(desktop.result("canvas.snapshot")["result"], desktop.folder / "marquee-fill.png");
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = 0; y < document_height; ++y)
    for (int x = 0; x < document_width; ++x)
      if ((snapshot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 0xFF) != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  EXPECT_EQ(x0, 40);
  EXPECT_EQ(y0, 30);
  EXPECT_EQ(x1, 140);
  EXPECT_EQ(y1, 90);
}

TEST(XvfbDesktop, FiveFastTapsOfABracketStepTheBrushFiveTimes) {
  Desktop desktop("desktop-bracket-taps");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(call(desktop.endpoint, "brush.set", json::Value{{"radius", 6.0}}).ok());
  ASSERT_TRUE(desktop.focus());
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(100, 60)})));
  ASSERT_TRUE(desktop.xdotool({"key", "--delay", "0", "bracketright", "bracketright", "bracketright", "bracketright",
                               "bracketright"}));
  // Diameters 12, 15, 20, 25, 30, 35: radius 17.5 after five steps.
  json::Value brush;
  EXPECT_TRUE(eventually([&] {
    brush = desktop.result("brush.set");
    return brush["result"]["radius"].get<double>() == 17.5;
  })) << brush.dump();
}

TEST(XvfbDesktop, AMarqueeDraggedOutOfTheWindowEndsWithoutSelecting) {
  Desktop desktop("desktop-marquee-out");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(desktop.focus());
  ASSERT_TRUE(call(desktop.endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "selection_rectangle"}})
                  .ok());
  // Beside the window, on the screen, while the button stays down.
  const int outside_x = desktop.frame.x + desktop.frame.width + 30;
  ASSERT_LT(outside_x, 1920);
  const std::vector<std::string> outside = {text(outside_x), text(desktop.frame.y + desktop.frame.height / 2)};
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(40, 30), {"mousedown", "1", "mousemove"},
                                      desktop.point(100, 60), {"mousemove"}, outside, {"mousemove"},
                                      desktop.point(140, 90), {"mouseup", "1"}})));
  // A second marquee with Shift at its press adds to what is selected: it
  // is the first selection the document has, so there is none to restore.
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(150, 10), {"keydown", "shift", "mousedown", "1",
                                      "mousemove"}, desktop.point(190, 50), {"mouseup", "1", "keyup", "shift"}})));
  json::Value state;
  EXPECT_TRUE(eventually([&] {
    state = desktop.result("canvas.state");
    return state["result"]["selection"]["active"] == true;
  })) << state.dump();
  EXPECT_EQ(state["result"]["selection"]["can_reselect"], false);
}

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0x000000FFu;
// The accent of the default settings.
constexpr std::uint32_t accent = 0xB8A2E4FFu;

// The pixels across one edge of a rectangle being dragged, from outside in.
struct EdgeCheck {
  const char* edge;
  int x;  // document pixels: the first pixel outside the edge
  int y;
  int dx;  // one step inward
  int dy;
};

// While the button is down: a marquee from (40, 30) to (140, 90) is a white
// line one pixel wide on its edge with a black one two pixels wide inside
// it; the moved document's rectangle, (20, 10) further, is one pixel of
// accent on its edge and half a pixel more inside it; the rectangle Trim
// would keep afterwards is two pixels of accent inside its edge.
TEST(XvfbDesktop, ARectangleBeingDraggedIsStrokedInsideItsEdge) {
  Desktop desktop("desktop-inside-edges");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(desktop.focus());
  ASSERT_TRUE(call(desktop.endpoint, "layer.fill", json::Value{{"x", 5}, {"y", 5}, {"color", "#336699"}}).ok());
  const std::uint32_t fill = 0x336699FFu;

  // The marquee: outside the edge the filled layer, then white, black,
  // black, and the layer again inside.
  ASSERT_TRUE(call(desktop.endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "selection_rectangle"}})
                  .ok());
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(40, 30), {"mousedown", "1", "mousemove"},
                                      desktop.point(90, 60)})));
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(140, 90)})));
  const std::vector<EdgeCheck> marquee = {
      {"left", 39, 60, 1, 0}, {"right", 140, 60, -1, 0}, {"top", 90, 29, 0, 1}, {"bottom", 90, 90, 0, -1}};
  const auto pixels_across = [&](const RgbaImage& shot, const EdgeCheck& e, int count) {
    std::vector<std::uint32_t> line;
    for (int i = 0; i < count; ++i)
      line.push_back(screen_pixel(shot, desktop.at.x + e.x + i * e.dx, desktop.at.y + e.y + i * e.dy));
    return line;
  };
  const auto marquee_drawn = [&](const RgbaImage& shot) {
    for (const EdgeCheck& e : marquee) {
      const std::vector<std::uint32_t> line = pixels_across(shot, e, 5);
      if (line[0] != fill || line[1] != white || line[2] != black || line[3] != black || line[4] != fill)
        return false;
    }
    return true;
  };
  std::optional<RgbaImage> missed;
  ASSERT_NO_FATAL_FAILURE(desktop.keep_picture_when(marquee_drawn, "marquee.png", missed));
  if (missed) {
    for (const EdgeCheck& e : marquee) {
      std::string seen;
      for (std::uint32_t pixel : pixels_across(*missed, e, 5)) seen.append(" ").append(std::to_string(pixel >> 8));
      ADD_FAILURE() << e.edge << " edge, outside in (0xRRGGBB):" << seen;
    }
  }
  ASSERT_TRUE(desktop.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(call(desktop.endpoint, "selection.deselect", json::Value::object()).ok());

  // The movement of the layer by (20, 10): its rectangle spans (20, 10)
  // to (220, 130); its left edge crosses the filled layer.
  ASSERT_TRUE(call(desktop.endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "move"}}).ok());
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(100, 60), {"mousedown", "1", "mousemove"},
                                      desktop.point(110, 65)})));
  ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(120, 70)})));
  const EdgeCheck left{"left", 19, 80, 1, 0};
  const auto movement_drawn = [&](const RgbaImage& image) {
    const std::vector<std::uint32_t> line = pixels_across(image, left, 3);
    return line[0] != accent && line[1] == accent && line[2] != accent;
  };
  ASSERT_NO_FATAL_FAILURE(desktop.keep_picture_when(movement_drawn, "movement.png", missed));
  if (missed) {
    std::string seen;
    for (std::uint32_t pixel : pixels_across(*missed, left, 4)) seen.append(" ").append(std::to_string(pixel >> 8));
    ADD_FAILURE() << "left edge of the movement, outside in (0xRRGGBB):" << seen;
  }
  ASSERT_TRUE(desktop.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(eventually([&] { return desktop.result("canvas.trim_bounds")["result"]["x"] == 20; }));

  // Trim's preview of the moved layer: its rectangle spans (20, 10) to
  // (200, 120), two pixels of accent inside its left edge.
  ASSERT_TRUE(call(desktop.endpoint, "ui.dispatch", json::Value{{"id", "command"}, {"value", {{"UiCommand", 10174}}}})
                  .ok());
  const EdgeCheck trim_left{"left", 19, 100, 1, 0};
  const auto trim_drawn = [&](const RgbaImage& image) {
    const std::vector<std::uint32_t> line = pixels_across(image, trim_left, 4);
    return checker(line[0]) && line[1] == accent && line[2] == accent && line[3] == fill;
  };
  const std::optional<RgbaImage> shot = screenshot_when(*desktop.session, trim_drawn);
  auto last = desktop.session->screenshot();
  ASSERT_TRUE(last.ok());
  ASSERT_TRUE(write_png(desktop.folder / "trim.png", shot ? *shot : *last).ok());
  if (!shot) {
    std::string seen;
    for (std::uint32_t pixel : pixels_across(*last, trim_left, 4)) seen.append(" ").append(std::to_string(pixel >> 8));
    ADD_FAILURE() << "left edge of the Trim preview, outside in (0xRRGGBB):" << seen;
  }
}

// The window outside its status line, whose text may follow the pointer.
ScreenBox above_status_line(const XWindowGeometry& frame) {
  constexpr int status_line = 32;
  return ScreenBox{frame.x, frame.y, frame.width, frame.height - status_line};
}

// The canvas hides the system pointer where it draws the brush outline in
// its place, and shows it again off the canvas. A pointer that leaves the
// canvas while the window makes that change must still be followed: the
// outline goes with it. Xvfb starts the pointer at the screen's centre,
// over the canvas; it leaves at once, then comes and goes again with
// pauses of a few milliseconds between arriving and leaving.
TEST(XvfbDesktop, APointerLeavingTheCanvasRightAfterReachingItLeavesNoBrushOutline) {
  const fs::path folder = desktop_test_folder(folders, "outline-left-behind");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame);
  const fs::path endpoint = folder / "C" / "session.json";
  const int status_y = frame->y + frame->height - 6;
  const auto on_status_line = [&](int k) { return text(frame->x + 560 + 8 * k); };
  ASSERT_TRUE(session->xdotool({"mousemove", on_status_line(0), text(status_y)}));
  ASSERT_TRUE(frames_passed(endpoint));
  const auto first = settled_screenshot(*session);
  ASSERT_TRUE(first.ok()) << first.error();
  // A second move along the status line, which the window follows for sure:
  // the picture with the pointer off the canvas.
  ASSERT_TRUE(session->step({"mousemove", on_status_line(1), text(status_y)}));
  ASSERT_TRUE(frames_passed(endpoint));
  const auto away = settled_screenshot(*session);
  ASSERT_TRUE(away.ok()) << away.error();
  const ScreenBox compared = above_status_line(*frame);
  const ScreenBox left_behind = changed_box_within(*first, *away, compared);
  EXPECT_TRUE(left_behind.empty()) << "left behind at start: " << left_behind.x << "," << left_behind.y << " "
                                   << left_behind.width << "x" << left_behind.height;

  const int cx = frame->x + frame->width * 2 / 5;
  const int cy = frame->y + frame->height / 2;
  // Resting on the canvas, the pointer is the outline.
  ASSERT_TRUE(session->step({"mousemove", text(cx), text(cy)}));
  ASSERT_TRUE(frames_passed(endpoint));
  EXPECT_TRUE(screenshot_when(*session, [&](const RgbaImage& shot) {
    return !changed_box_within(shot, *away, compared).empty();
  })) << "no brush outline over the canvas";

  // Pauses of 0 to 24 ms, half a millisecond apart: the window changes
  // the pointer's shape a frame or two after it arrived.
  std::vector<std::string> pauses;
  for (int half_ms = 0; half_ms <= 48; ++half_ms) pauses.push_back(std::to_string(half_ms * 0.0005));
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    const int k = static_cast<int>(i % 10);
    ASSERT_TRUE(session->step({"mousemove", on_status_line(2 + k), text(status_y)}));
    ASSERT_TRUE(frames_passed(endpoint));
    ASSERT_TRUE(session->xdotool({"mousemove", text(cx - 120 + 30 * k), text(cy - 60 + 15 * k), "sleep", pauses[i],
                                  "mousemove", on_status_line(12 + k), text(status_y)}));
    ASSERT_TRUE(frames_passed(endpoint));
    ScreenBox stale;
    ASSERT_TRUE(screenshot_when(*session, [&](const RgbaImage& shot) {
      stale = changed_box_within(shot, *away, compared);
      return stale.empty();
    })) << "left behind after a pause of " << pauses[i] << " s: " << stale.x << "," << stale.y << " " << stale.width
        << "x" << stale.height;
  }
}

// With no window manager the keyboard focus stays where the program put
// it: on the floating Layers panel's window, shown last. A brush drag on
// the main window's canvas paints its whole path all the same.
TEST(XvfbDesktop, ABrushDragPaintsItsPathWhileAFloatingPanelHoldsTheFocus) {
  Desktop desktop("desktop-drag-float-focus");
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(call(desktop.endpoint, "window.command",
                   json::Value{{"panel", "layers"}, {"operation", "float"}, {"x", 1500}, {"y", 100}})
                  .ok());
  const auto layers_window = [&]() -> json::Value {
    const json::Value list = desktop.result("window.list");
    if (list.is_object() && list["result"].is_object() && list["result"].contains("actual"))
      for (const json::Value& entry : list["result"]["actual"])
        if (entry.is_object() && entry.value("id", "") == "layers" && entry["native"].is_object())
          return entry["native"];
    return nullptr;
  };
  json::Value floating;
  ASSERT_TRUE(eventually([&] {
    floating = layers_window();
    return floating.is_object();
  })) << "the Layers panel did not float";
  ASSERT_TRUE(desktop.xdotool({"windowfocus", "--sync", std::to_string(floating["hwnd"].get<std::uint64_t>())}));
  ASSERT_TRUE(eventually([&] {
    floating = layers_window();
    return floating.is_object() && floating["focused"] == true;
  })) << floating.dump();
  ASSERT_TRUE(call(desktop.endpoint, "brush.set", json::Value{{"radius", 4.0}, {"opacity", 1.0}}).ok());

  std::vector<std::string> drag = joined({{"mousemove"}, desktop.point(30, 60), {"mousedown", "1"}});
  ASSERT_TRUE(desktop.xdotool(drag));
  for (int x = 50; x <= 170; x += 20) ASSERT_TRUE(desktop.xdotool(joined({{"mousemove"}, desktop.point(x, 60)})));
  ASSERT_TRUE(desktop.xdotool({"mouseup", "1"}));
  EXPECT_TRUE(layers_window()["focused"] == true) << "the drag moved the focus";

  auto snapshot = read_snapshot(desktop.result("canvas.snapshot")["result"], desktop.folder / "dragged.png");
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  // Straight RGBA: the alpha of each point along the path.
  for (int x : {30, 60, 100, 140, 170})
    EXPECT_NE(snapshot->pixel(static_cast<std::uint32_t>(x), 60) & 0xFF, 0u) << "nothing painted at x = " << x;
  EXPECT_EQ(snapshot->pixel(100, 40) & 0xFF, 0u) << "painted off the path";
}

}  // namespace
}  // namespace tavelu::test
