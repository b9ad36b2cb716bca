// The Color and Brush tabs in the running program on a virtual X screen: a
// click in the colour wheel's square then a stroke paints in the colour
// shown where the click landed, a press held still on a swatch sets the
// background colour while the pointer rests, a size chip changes the
// stroke's width, and both panels are drawn in every theme (screenshots
// kept for a look).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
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

const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";


struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

int channel(std::uint32_t rgba, int c) { return static_cast<int>((rgba >> (24 - 8 * c)) & 0xFF); }

// How far a pixel is from grey: the wheel's ring and square are far, the
// panel chrome is not.
int chroma(std::uint32_t rgba) {
  const int r = channel(rgba, 0), g = channel(rgba, 1), b = channel(rgba, 2);
  return std::max({r, g, b}) - std::min({r, g, b});
}

class Program {
 public:
  explicit Program(std::string_view name) : folder_(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start(std::string_view theme = "graphite") {
    fs::create_directories(folder_ / "C");
    std::ofstream(folder_ / "C" / "settings.json") << "{\"ui\": {\"theme\": \"" << theme << "\"}}";
    if (auto started = start_attached_desktop(folder_, session_, window_); !started) return started;
    const auto frame =
        session_->wait_for_geometry(window_, [](const XWindowGeometry& g) { return g.viewable; }, patience);
    if (!frame) return ::testing::AssertionFailure() << "window not shown";
    origin_x_ = frame->x;
    origin_y_ = frame->y;
    return ::testing::AssertionSuccess();
  }

  json::Value call(const std::string& action, const json::Value& args) {
    const auto text = json::to_text(args);
    auto ran = platform::run_program({cli.string(), "call", action, text ? text.value() : std::string("{}"), "--attach",
                                      endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << action << ": " << ran->output;
    auto value = json::parse(ran->output);
    return value ? value.value()["result"] : json::Value();
  }

  // The panel's entry in window.list's "actual" list.
  json::Value window_entry(std::string_view panel) {
    const json::Value listed = call("window.list", json::Value::object());
    if (listed.is_object() && listed.contains("actual"))
      for (const json::Value& entry : listed["actual"])
        if (entry.is_object() && entry.contains("id") && entry["id"] == panel) return entry;
    return {};
  }

  // Makes the panel's tab the active one of its group and waits for the
  // window to show it.
  ::testing::AssertionResult focus(const std::string& panel) {
    call("window.command", json::Value{{"panel", panel}, {"operation", "focus"}});
    const bool shown = eventually(
        [&] {
          const json::Value entry = window_entry(panel);
          return entry.is_object() && entry["active"] == true && entry["bounds"].is_object();
        },
        100ms);
    if (!shown) return ::testing::AssertionFailure() << panel << " never became the active tab";
    settle();
    return ::testing::AssertionSuccess();
  }

  // The panel's body in screen pixels: its bounds below the group's bar.
  std::optional<Box> body(std::string_view panel) {
    const json::Value entry = window_entry(panel);
    if (!entry.is_object() || !entry["bounds"].is_object()) return std::nullopt;
    const json::Value& b = entry["bounds"];
    Box box{origin_x_ + static_cast<int>(std::ceil(b["x"].get<double>())),
            origin_y_ + static_cast<int>(std::ceil(b["y"].get<double>())),
            static_cast<int>(std::floor(b["width"].get<double>())), static_cast<int>(std::floor(b["height"].get<double>()))};
    if (entry["header"].is_object()) {
      const int bar_bottom = origin_y_ + static_cast<int>(std::ceil(entry["header"]["bar"]["max"]["y"].get<double>()));
      box.height -= std::max(0, bar_bottom - box.y);
      box.y = std::max(box.y, bar_bottom);
    }
    return box;
  }

  // The canvas as canvas.snapshot renders it: straight RGBA.
  Result<RgbaImage, std::string> snapshot() {
    const json::Value result = call("canvas.snapshot", json::Value::object());
    return read_snapshot(result, folder_ / "snapshot.png");
  }

  // A new document shown at 100 % in the middle of the canvas; answers the
  // screen point of its top-left pixel.
  std::optional<windowing::ScreenPoint> new_document(int width, int height) {
    call("canvas.new", json::Value{{"width", width}, {"height", height}});
    call("view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}});
    settle();
    auto shot = session_->screenshot();
    if (!shot.ok()) return std::nullopt;
    const auto frame = session_->geometry(window_);
    if (!frame) return std::nullopt;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < frame->height; ++y)
      for (int x = 0; x < frame->width; ++x)
        if (shot->pixel(static_cast<std::uint32_t>(frame->x + x), static_cast<std::uint32_t>(frame->y + y)) ==
            graphite_backdrop) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x + 1);
          y1 = std::max(y1, y + 1);
        }
    if (x1 <= x0) return std::nullopt;
    // The image's corner on a whole pixel.
    const double left = (x0 + x1) / 2.0 - width / 2.0;
    const double top = (y0 + y1) / 2.0 - height / 2.0;
    call("view.set", json::Value{{"zoom", 1.0}, {"pan_x", std::floor(left) - left}, {"pan_y", std::floor(top) - top},
                                 {"fit", false}});
    settle();
    return windowing::ScreenPoint{frame->x + static_cast<int>(std::floor(left)),
                                  frame->y + static_cast<int>(std::floor(top))};
  }

  // Waits until the document differs from `before`.
  std::optional<RgbaImage> painted_after(const RgbaImage& before) {
    std::optional<RgbaImage> painted;
    eventually([&] {
      auto shot = snapshot();
      if (shot.ok() && shot->rgba != before.rgba) painted = std::move(shot).value();
      return painted.has_value();
    });
    return painted;
  }

  Result<void, std::string> click(int x, int y) { return session_->click({x, y}); }

  void keep(const RgbaImage& shot, const std::string& name) const { (void)write_png(folder_ / name, shot); }

  // Waits for the window to show the latest state: frames drawn after it.
  void settle() { EXPECT_TRUE(frames_passed(endpoint()).ok()); }

  XvfbSession& session() { return *session_; }

 private:
  fs::path endpoint() const { return folder_ / "C" / "session.json"; }

  fs::path folder_;
  std::optional<XvfbSession> session_;
  std::uint64_t window_ = 0;
  int origin_x_ = 0;
  int origin_y_ = 0;
};

// The wheel in a screenshot of the Color panel's body: the first run of
// rows holding strongly coloured pixels, as tall as the wheel may be.
std::optional<Box> find_wheel(const RgbaImage& shot, const Box& body) {
  int top = -1, left = INT32_MAX, right = -1;
  for (int y = body.y; y < body.y + body.height; ++y) {
    int row_left = INT32_MAX, row_right = -1;
    for (int x = body.x; x < body.x + body.width; ++x)
      if (chroma(shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) > 150) {
        row_left = std::min(row_left, x);
        row_right = std::max(row_right, x);
      }
    if (row_right < 0) {
      if (top >= 0) {
        const int height = y - top;
        if (height >= 120 && height <= 170) return Box{left, top, right + 1 - left, height};
        top = -1, left = INT32_MAX, right = -1;
      }
      continue;
    }
    if (top < 0) top = y;
    left = std::min(left, row_left);
    right = std::max(right, row_right);
  }
  return std::nullopt;
}

// The painted rows of column `x` between rows `from` and `to`.
int painted_rows(const RgbaImage& image, std::uint32_t x, std::uint32_t from, std::uint32_t to) {
  int first = -1, last = -1;
  for (std::uint32_t y = from; y < to; ++y)
    if ((image.pixel(x, y) & 0xFF) > 8) {
      if (first < 0) first = static_cast<int>(y);
      last = static_cast<int>(y);
    }
  return first < 0 ? 0 : last + 1 - first;
}

TEST(XvfbDesktop, AClickOnTheColourWheelThenAStrokePaintsInThatColour) {
  Program program("color-wheel-stroke");
  ASSERT_TRUE(program.start());
  const auto image = program.new_document(240, 160);
  ASSERT_TRUE(image.has_value()) << "no canvas on screen";
  ASSERT_TRUE(program.focus("color"));
  const auto body = program.body("color");
  ASSERT_TRUE(body.has_value());
  auto shown = program.session().screenshot();
  ASSERT_TRUE(shown.ok()) << shown.error();
  program.keep(*shown, "before-click.png");
  const auto wheel = find_wheel(*shown, *body);
  ASSERT_TRUE(wheel.has_value()) << "no colour wheel in the Color panel";
  EXPECT_NEAR(wheel->width, wheel->height, 3);

  // Inside the square, off its centre: a colour that is neither grey nor
  // the wheel's pure hue.
  const int at_x = wheel->x + wheel->width / 2 + 9;
  const int at_y = wheel->y + wheel->height / 2 - 13;
  const std::uint32_t seen = shown->pixel(static_cast<std::uint32_t>(at_x), static_cast<std::uint32_t>(at_y));
  ASSERT_GT(chroma(seen), 20) << std::hex << seen;
  ASSERT_TRUE(program.click(at_x, at_y).ok());
  program.settle();

  auto before = program.snapshot();
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(program.session().drag({image->x + 40, image->y + 80}, {image->x + 200, image->y + 80}, 12).ok());
  const auto after = program.painted_after(*before);
  ASSERT_TRUE(after.has_value()) << "the drag painted nothing";
  if (auto screen = program.session().screenshot(); screen.ok()) program.keep(*screen, "after-stroke.png");
  // The most opaque pixel of the stroke carries the colour seen under the
  // click (straight alpha: its colour is the brush's whatever its cover).
  std::uint32_t best = 0;
  for (std::uint32_t y = 0; y < after->height; ++y)
    for (std::uint32_t x = 0; x < after->width; ++x)
      if ((after->pixel(x, y) & 0xFF) > (best & 0xFF)) best = after->pixel(x, y);
  ASSERT_GT(best & 0xFF, 128u);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(channel(best, c), channel(seen, c), 4) << std::hex << "painted " << best << " seen " << seen;
}

// The box of the pixels of `colour` in `body` that lie on rows of at least
// `run` of them side by side (a swatch, not a stray pixel of the wheel).
std::optional<Box> solid_box(const RgbaImage& shot, const Box& body, std::uint32_t colour, int run) {
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (int y = body.y; y < body.y + body.height; ++y) {
    int length = 0;
    for (int x = body.x; x < body.x + body.width; ++x) {
      length = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) == colour ? length + 1 : 0;
      if (length < run) continue;
      left = std::min(left, x + 1 - length);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return Box{left, top, right + 1 - left, bottom + 1 - top};
}

TEST(XvfbDesktop, APressHeldStillOnASwatchSetsTheBackgroundColour) {
  Program program("color-swatch-press");
  ASSERT_TRUE(program.start());
  const std::uint64_t mark = program.call("events.list", json::Value::object())["latest"].get<std::uint64_t>();
  ASSERT_TRUE(program.focus("color"));
  // The tab shown is a layout change, applied and saved once it has been
  // still; until then the window keeps drawing while a button is held.
  const bool saved = eventually([&] {
    const json::Value listed = program.call("events.list", json::Value{{"after", mark}});
    const json::Value& events = listed["events"];
    return std::any_of(events.begin(), events.end(), [](const json::Value& event) {
      return event.value("action", std::string()) == "workspace.layout.apply";
    });
  });
  ASSERT_TRUE(saved) << "the layout with the Color tab shown was never applied";
  const auto body = program.body("color");
  ASSERT_TRUE(body.has_value());
  const auto shown = program.session().screenshot();
  ASSERT_TRUE(shown.ok()) << shown.error();
  // The fifth built-in swatch, #E66B72; the chips sit at the body's top left.
  constexpr std::uint32_t swatch_colour = 0xE66B72FFu;
  const std::optional<Box> swatch = solid_box(*shown, *body, swatch_colour, 12);
  ASSERT_TRUE(swatch.has_value()) << "no #E66B72 swatch in the Color panel";
  const Box chips{body->x, body->y, 70, 60};
  ASSERT_FALSE(solid_box(*shown, chips, swatch_colour, 4).has_value());

  const std::string x = std::to_string(swatch->x + swatch->width / 2);
  const std::string y = std::to_string(swatch->y + swatch->height / 2);
  ASSERT_TRUE(program.session().step({"mousemove", x, y}).ok());
  ASSERT_TRUE(program.session().step({"mousedown", "1"}).ok());
  // Nothing more reaches the program while the button is held: the chip
  // shows the colour only if the window brings the frame itself. The
  // screenshots are read from the server and wake nothing.
  Result<RgbaImage, std::string> held = fail(std::string("no screenshot"));
  const bool background = eventually([&] {
    held = program.session().screenshot();
    return held.ok() && solid_box(*held, chips, swatch_colour, 4).has_value();
  });
  if (held.ok()) program.keep(*held, "swatch-held.png");
  EXPECT_TRUE(background) << "the held press did not set the background before its release";
  ASSERT_TRUE(program.session().step({"mouseup", "1"}).ok());
  const auto colours = [&] { return program.call("brush.set", json::Value::object()); };
  EXPECT_TRUE(eventually([&] { return colours()["background_color"] == "#E66B72"; }))
      << colours()["background_color"].dump();
  // The release after the long press sets nothing more.
  EXPECT_EQ(colours()["color"], "#333743");
}

// The labels of the lowest row of text in the Brush panel's body (the
// last chips), left to right: the centre of each run of columns holding
// the label's pixels. Rows inked almost across (borders) are not text,
// and the body's rounded corners are left out.
std::vector<windowing::ScreenPoint> find_last_chip_labels(const RgbaImage& shot, const Box& body) {
  const int left = body.x + 12;
  const int right = std::min(body.x + body.width - 24, body.x + 600);  // clear of the scroll bar
  std::map<std::uint32_t, int> counts;
  for (int y = body.y; y < body.y + body.height; y += 3)
    for (int x = left; x < right; x += 3) ++counts[shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))];
  const std::uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  const auto ink = [&](int x, int y) {
    return shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != background;
  };
  const auto row_has_text = [&](int y) {
    int inked = 0;
    for (int x = left; x < right; ++x) inked += ink(x, y) ? 1 : 0;
    return inked > 0 && inked < (right - left) * 6 / 10;
  };
  int bottom = body.y + body.height - 1;
  while (bottom > body.y && !row_has_text(bottom)) --bottom;
  int top = bottom;
  while (top > body.y && row_has_text(top - 1)) --top;
  std::vector<windowing::ScreenPoint> labels;
  int run_start = -1, gap = 0;
  for (int x = left; x <= right; ++x) {
    bool inked = false;
    for (int y = top; y <= bottom && x < right; ++y) inked = inked || ink(x, y);
    if (inked) {
      if (run_start < 0) run_start = x;
      gap = 0;
    } else if (run_start >= 0 && ++gap > 3) {
      labels.push_back({(run_start + x - gap) / 2, (top + bottom) / 2});
      run_start = -1;
    }
  }
  return labels;
}

TEST(XvfbDesktop, ASizeChipChangesTheStrokeWidth) {
  Program program("brush-size-chip");
  ASSERT_TRUE(program.start());
  const auto image = program.new_document(300, 240);
  ASSERT_TRUE(image.has_value()) << "no canvas on screen";

  auto blank = program.snapshot();
  ASSERT_TRUE(blank.ok()) << blank.error();
  ASSERT_TRUE(program.session().drag({image->x + 60, image->y + 50}, {image->x + 240, image->y + 50}, 12).ok());
  const auto first = program.painted_after(*blank);
  ASSERT_TRUE(first.has_value()) << "the first drag painted nothing";
  const int width_before = painted_rows(*first, 150, 0, 110);

  // The Brush tab scrolled to its end, where the chips are.
  ASSERT_TRUE(program.focus("brush"));
  auto body = program.body("brush");
  ASSERT_TRUE(body.has_value());
  const std::string middle_x = std::to_string(body->x + body->width / 3);
  const std::string middle_y = std::to_string(body->y + body->height / 2);
  ASSERT_TRUE(program.session().step({"mousemove", middle_x, middle_y}).ok());
  // Forty turns of the wheel: the frames add them up.
  ASSERT_TRUE(program.session().step({"click", "--repeat", "40", "--delay", "1", "5"}).ok());
  // Off the chips, so none is drawn hovered.
  ASSERT_TRUE(program.session()
                  .step({"mousemove", std::to_string(body->x + body->width - 4), std::to_string(body->y + 4)})
                  .ok());
  program.settle();
  auto shot = program.session().screenshot();
  ASSERT_TRUE(shot.ok()) << shot.error();
  program.keep(*shot, "brush-chips.png");
  // 1, 2, 3, 5, 8, 12, 20, 35, 60, 100, wrapped as the width needs: "60"
  // is next to last.
  const std::vector<windowing::ScreenPoint> chips = find_last_chip_labels(*shot, *body);
  ASSERT_GE(chips.size(), 2u) << "the chips' row was not found";
  ASSERT_LE(chips.size(), 10u);
  const windowing::ScreenPoint sixty = chips[chips.size() - 2];
  ASSERT_TRUE(program.click(sixty.x, sixty.y).ok());
  program.settle();

  ASSERT_TRUE(program.session().drag({image->x + 60, image->y + 170}, {image->x + 240, image->y + 170}, 12).ok());
  const auto second = program.painted_after(*first);
  ASSERT_TRUE(second.has_value()) << "the second drag painted nothing";
  if (auto screen = program.session().screenshot(); screen.ok()) program.keep(*screen, "after-strokes.png");
  const int width_after = painted_rows(*second, 150, 110, 240);
  // The chip "60": a stroke 60 pixels across, give or take its soft edge.
  EXPECT_NEAR(width_after, 60, 3) << "before the chip the stroke was " << width_before;
  EXPECT_GT(std::abs(width_after - width_before), 10);
}

TEST(XvfbDesktop, TheColorAndBrushPanelsAreDrawnInEveryTheme) {
  std::vector<std::uint32_t> backgrounds;
  for (const char* theme : {"graphite", "light", "warm"}) {
    SCOPED_TRACE(theme);
    Program program(std::string("color-brush-") + theme);
    ASSERT_TRUE(program.start(theme));
    for (const char* panel : {"color", "brush"}) {
      SCOPED_TRACE(panel);
      ASSERT_TRUE(program.focus(panel));
      const auto body = program.body(panel);
      ASSERT_TRUE(body.has_value());
      auto shot = program.session().screenshot();
      ASSERT_TRUE(shot.ok()) << shot.error();
      const RgbaImage part = shot->crop(static_cast<std::uint32_t>(body->x), static_cast<std::uint32_t>(body->y),
                                        static_cast<std::uint32_t>(body->width), static_cast<std::uint32_t>(body->height));
      program.keep(part, std::string(panel) + "-" + theme + ".png");
      // Something is drawn over the panel's own colour: its rows of
      // controls and text cover a good part of the body.
      const std::uint32_t background = part.pixel(1, part.height - 2);
      std::uint32_t drawn = 0;
      for (std::uint32_t y = 0; y < part.height; ++y)
        for (std::uint32_t x = 0; x < part.width; ++x) drawn += part.pixel(x, y) != background ? 1u : 0u;
      EXPECT_GT(drawn, part.width * part.height / 20);
      if (std::string_view(panel) == "color") {
        EXPECT_TRUE(find_wheel(*shot, *body).has_value()) << "no colour wheel";
        backgrounds.push_back(background);
      }
    }
  }
  ASSERT_EQ(backgrounds.size(), 3u);
  EXPECT_NE(backgrounds[0], backgrounds[1]);
  EXPECT_NE(backgrounds[1], backgrounds[2]);
}

}  // namespace
}  // namespace tavelu::test
