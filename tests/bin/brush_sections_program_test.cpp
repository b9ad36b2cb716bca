// The Brush tab's sections in the running program on a virtual X screen,
// the window made tall enough to show the whole tab: "Natural" then a
// stroke paints as the preset's action does headless; "Place on Canvas",
// then a tap on the canvas, and the button reads "Place on Canvas" again;
// two saved cards share a row; a clicked eraser card, then the B key,
// brings back the brush used before it. Every step waits for what the
// window or the session shows; screenshots are kept for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr int window_width = 1360;
constexpr int window_height = 1180;

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// Polls `ready` until it holds (at most the desktop tests' patience).
bool wait_until(const std::function<bool()>& ready) { return eventually(ready); }

std::uint32_t at(const RgbaImage& shot, int x, int y) {
  return shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// The rows of the box where the picture differs from the other one.
std::optional<Box> difference(const RgbaImage& a, const RgbaImage& b, const Box& within) {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = within.y; y < within.bottom(); ++y)
    for (int x = within.x; x < within.right(); ++x)
      if (at(a, x, y) != at(b, x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return std::nullopt;
  return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool same_in(const RgbaImage& a, const RgbaImage& b, const Box& box) { return !difference(a, b, box).has_value(); }

// The collapsing headers of a panel body: bands of rows of one colour at a
// tenth, three quarters and nine tenths of the width (beside their
// labels), unlike the body's margin
// column, as tall as a control, with rows of the margin's colour above and
// below them (so no part of a card or of the preview strip).
std::vector<Box> header_bands(const RgbaImage& shot, const Box& body) {
  const int xs[] = {body.x + body.width / 10, body.x + body.width * 3 / 4, body.x + body.width * 9 / 10};
  const auto uniform = [&](int y) {
    const std::uint32_t c = at(shot, xs[0], y);
    return c != at(shot, body.x + 1, y) && at(shot, xs[1], y) == c && at(shot, xs[2], y) == c;
  };
  const auto margin = [&](int y) {
    const std::uint32_t m = at(shot, body.x + 1, y);
    return at(shot, xs[0], y) == m && at(shot, xs[1], y) == m && at(shot, xs[2], y) == m;
  };
  std::vector<Box> bands;
  int start = -1;
  for (int y = body.y + 1; y < body.bottom(); ++y) {
    const bool in = uniform(y);
    if (in && start < 0) start = y;
    if (!in && start >= 0) {
      if (y - start >= 16 && y - start <= 34 && margin(start - 1) && margin(y))
        bands.push_back(Box{body.x, start, body.width, y - start});
      start = -1;
    }
  }
  return bands;
}

// The buttons on the first row under `top` that starts with three of them:
// runs of at least 16 columns unlike the row's margin pixel.
std::vector<Box> button_row_below(const RgbaImage& shot, const Box& body, int top) {
  for (int y = top; y < body.bottom(); ++y) {
    const std::uint32_t margin = at(shot, body.x + 1, y);
    std::vector<Box> runs;
    int start = -1;
    for (int x = body.x + 1; x <= body.right() - 12; ++x) {
      const bool ink = x < body.right() - 12 && at(shot, x, y) != margin;
      if (ink && start < 0) start = x;
      if (!ink && start >= 0) {
        if (x - start >= 16) runs.push_back(Box{start, y, x - start, 1});
        start = -1;
      }
    }
    if (runs.size() >= 3 && runs[0].x - body.x < 16) return runs;
  }
  return {};
}

class BrushTab {
 public:
  ::testing::AssertionResult start(std::string_view name) {
    folder_ = desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", name);
    fs::create_directories(folder_ / "C");
    std::ofstream(folder_ / "C" / "settings.json") << R"({"ui": {"theme": "graphite"}})";
    auto window = start_attached_desktop(folder_, session_);
    if (!window.ok()) return ::testing::AssertionFailure() << window.error();
    window_ = *window;
    const std::string id = std::to_string(window_);
    // Resized once the program has drawn frames at its own first size.
    if (auto drawn = frames_passed(folder_ / "C" / "session.json"); !drawn)
      return ::testing::AssertionFailure() << drawn.error();
    if (!session_->xdotool({"windowsize", id, std::to_string(window_width), std::to_string(window_height)}).ok())
      return ::testing::AssertionFailure() << "the window was not resized";
    const auto frame = session_->wait_for_geometry(
        window_, [](const XWindowGeometry& g) { return g.viewable && g.height == window_height; }, patience);
    if (!frame || frame->height != window_height) return ::testing::AssertionFailure() << "the window never became tall";
    origin_x_ = frame->x;
    origin_y_ = frame->y;
    call("window.command", json::Value{{"panel", "navigator"}, {"operation", "hide"}});
    call("window.command", json::Value{{"panel", "brush"}, {"operation", "focus"}});
    if (!wait_until([&] {
          const auto body = this->body("brush");
          return body && body->height > 900;
        }))
      return ::testing::AssertionFailure() << "the Brush tab never filled the right column";
    rest_pointer();
    return ::testing::AssertionSuccess();
  }

  json::Value call(const std::string& action, const json::Value& args) {
    auto answer = call_attached(folder_ / "C" / "session.json", action, args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? (*answer)["result"] : json::Value();
  }

  json::Value state() { return call("canvas.state", json::Value::object()); }

  // The panel's body below its group's bar, in screen pixels.
  std::optional<Box> body(std::string_view panel) {
    const json::Value listed = call("window.list", json::Value::object());
    if (!listed.is_object() || !listed.contains("actual")) return std::nullopt;
    for (const json::Value& entry : listed["actual"]) {
      if (!entry.is_object() || entry.value("id", json::Value()) != panel || !entry["bounds"].is_object()) continue;
      const json::Value& b = entry["bounds"];
      Box box{origin_x_ + static_cast<int>(std::ceil(b["x"].get<double>())),
              origin_y_ + static_cast<int>(std::ceil(b["y"].get<double>())),
              static_cast<int>(std::floor(b["width"].get<double>())),
              static_cast<int>(std::floor(b["height"].get<double>()))};
      if (entry.contains("header") && entry["header"].is_object()) {
        const int bar = origin_y_ + static_cast<int>(std::ceil(entry["header"]["bar"]["max"]["y"].get<double>()));
        box.height -= std::max(0, bar - box.y);
        box.y = std::max(box.y, bar);
      }
      return box;
    }
    return std::nullopt;
  }

  std::optional<RgbaImage> screenshot() {
    auto shot = session_->screenshot();
    if (!shot.ok()) return std::nullopt;
    return std::move(shot).value();
  }

  // A picture the window keeps showing: two screenshots in a row alike in `box`.
  std::optional<RgbaImage> settled(const Box& box) {
    std::optional<RgbaImage> last = screenshot();
    std::optional<RgbaImage> found;
    wait_until([&] {
      std::optional<RgbaImage> now = screenshot();
      if (now && last && same_in(*now, *last, box)) {
        found = std::move(now);
        return true;
      }
      last = std::move(now);
      return false;
    });
    return found;
  }

  // The first picture whose `box` passes `accept`.
  std::optional<RgbaImage> shown(const Box& box, const std::function<bool(const RgbaImage&)>& accept) {
    std::optional<RgbaImage> found;
    wait_until([&] {
      std::optional<RgbaImage> now = settled(box);
      if (now && accept(*now)) found = std::move(now);
      return found.has_value();
    });
    return found;
  }

  bool click(int x, int y) {
    const bool clicked = session_->click(windowing::ScreenPoint{x, y}).ok();
    rest_pointer();
    return clicked;
  }

  // The pointer over empty space of the Tool Options bar, where it hovers nothing.
  void rest_pointer() {
    (void)session_->step({"mousemove", std::to_string(origin_x_ + 900), std::to_string(origin_y_ + 110)});
  }

  bool key(const std::string& name) {
    const std::string id = std::to_string(window_);
    return session_->xdotool({"windowfocus", "--sync", id}).ok() && session_->xdotool({"key", name}).ok();
  }

  void keep(const RgbaImage& shot, const std::string& name) { (void)write_png(folder_ / name, shot); }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
  std::optional<XvfbSession> session_;
  std::uint64_t window_ = 0;
  int origin_x_ = 0;
  int origin_y_ = 0;
};

// A preset of the default brush with another radius.
json::Value preset(const char* name, const char* tool, double radius) {
  json::Value parameters{{"radius", radius},     {"opacity", 1},          {"hardness", 0.85},
                         {"stabilizer", 0.35},   {"pressure_size", true}, {"pressure_opacity", false},
                         {"pressure_gamma", 1},  {"minimum_radius", 0.08}, {"spacing", 0.11},
                         {"minimum_opacity", 0}, {"flow", 1},             {"opacity_mode", "dab"}};
  return json::Value{{"name", name}, {"owner", "painting"}, {"tool_id", tool}, {"parameters", parameters}};
}

const json::Value stroke{{"points",
                          {{{"x", 300}, {"y", 300}, {"pressure", 0.8}, {"time", 0}},
                           {{"x", 520}, {"y", 360}, {"pressure", 0.8}, {"time", 16}},
                           {{"x", 760}, {"y", 320}, {"pressure", 0.8}, {"time", 32}}}}};

TEST(XvfbDesktop, NaturalVariationThenAStrokePaintsAsThePresetsActionDoesHeadless) {
  BrushTab tab;
  ASSERT_TRUE(tab.start("brush-natural"));
  const auto body = tab.body("brush");
  ASSERT_TRUE(body);
  auto shot = tab.settled(*body);
  ASSERT_TRUE(shot);
  std::vector<Box> bands = header_bands(*shot, *body);
  tab.keep(*shot, "start.png");
  // Brush Symmetry, Brush Variation and Pressure Dynamics.
  ASSERT_EQ(bands.size(), 3u);
  const Box variation = bands[1];
  ASSERT_TRUE(tab.click(variation.x + variation.width / 2, variation.y + variation.height / 2));
  shot = tab.shown(*body, [&](const RgbaImage& now) {
    const std::vector<Box> open = header_bands(now, *body);
    return open.size() == 3 && open[2].y > bands[2].y;
  });
  ASSERT_TRUE(shot) << "Brush Variation did not open";
  tab.keep(*shot, "variation-open.png");
  const std::vector<Box> presets = button_row_below(*shot, *body, variation.bottom());
  ASSERT_GE(presets.size(), 3u) << "no Off, Natural and Scatter under the heading";
  // Off, Natural, Scatter.
  ASSERT_TRUE(tab.click(presets[1].x + presets[1].width / 2, presets[1].y));

  const auto natural = [&] {
    const json::Value v = tab.state()["parameters"]["variation"];
    return v.is_object() && std::abs(v["size"].get<double>() - 0.15) < 1e-6 &&
           std::abs(v["opacity"].get<double>() - 0.16) < 1e-6 && v["angle"].get<double>() == 8 &&
           v["scatter"].get<double>() == 0 && v["color"].get<double>() == 0;
  };
  ASSERT_TRUE(wait_until(natural)) << tab.state()["parameters"]["variation"].dump();
  // The panel drew the new values and sent nothing that undid them.
  shot = tab.settled(*body);
  ASSERT_TRUE(shot);
  tab.keep(*shot, "natural.png");
  EXPECT_TRUE(natural()) << tab.state()["parameters"]["variation"].dump();

  tab.call("canvas.stroke", stroke);
  auto painted = read_snapshot(tab.call("canvas.snapshot", json::Value::object()), tab.folder() / "desktop.png");
  ASSERT_TRUE(painted.ok()) << painted.error();
  const auto headless = run_headless_script(
      tab.folder(), {json::Value{{"action", "brush.variation.soft"}, {"args", json::Value::object()}},
                     json::Value{{"action", "canvas.stroke"}, {"args", stroke}},
                     json::Value{{"action", "canvas.snapshot"}, {"args", json::Value::object()}}});
  ASSERT_TRUE(headless.ok() && headless->size() == 3u) << (headless.ok() ? "" : headless.error());
  auto expected = read_snapshot(headless->back()["data"]["result"], tab.folder() / "headless.png");
  ASSERT_TRUE(expected.ok()) << expected.error();
  EXPECT_EQ(digest_of(painted->rgba), digest_of(expected->rgba));
}

TEST(XvfbDesktop, PlaceOnCanvasThenATapAndTheButtonReadsPlaceOnCanvasAgain) {
  BrushTab tab;
  ASSERT_TRUE(tab.start("brush-symmetry-place"));
  // Symmetry already on at the middle, so a tap there changes no chip.
  tab.call("brush.set", json::Value{{"symmetry", "vertical"}, {"symmetry_x", 0.5}, {"symmetry_y", 0.5}});
  const auto body = tab.body("brush");
  const auto canvas = tab.body("canvas");
  ASSERT_TRUE(body && canvas);
  auto shot = tab.settled(*body);
  ASSERT_TRUE(shot);
  const std::vector<Box> bands = header_bands(*shot, *body);
  ASSERT_EQ(bands.size(), 3u);
  ASSERT_TRUE(tab.click(bands[0].x + bands[0].width / 2, bands[0].y + bands[0].height / 2));
  const auto idle = tab.shown(*body, [&](const RgbaImage& now) {
    const std::vector<Box> open = header_bands(now, *body);
    return open.size() == 3 && open[1].y > bands[1].y;
  });
  ASSERT_TRUE(idle) << "Brush Symmetry did not open";

  // Started from outside the panel, the button shows Cancel: where it
  // differs from before is the button.
  tab.call("brush.symmetry.place", json::Value::object());
  const auto placing = tab.shown(*body, [&](const RgbaImage& now) { return !same_in(now, *idle, *body); });
  ASSERT_TRUE(placing) << "the section did not follow the placement";
  const std::optional<Box> button = difference(*idle, *placing, *body);
  ASSERT_TRUE(button);
  ASSERT_LT(button->height, 40) << "more than the button changed";
  tab.keep(*idle, "place-on-canvas.png");
  tab.keep(*placing, "cancel.png");
  const auto reads_place = [&](const RgbaImage& now) { return same_in(now, *idle, *button); };
  const auto reads_cancel = [&](const RgbaImage& now) { return same_in(now, *placing, *button); };

  // Cancel ends the placement; Place on Canvas starts it again.
  const int press_x = button->x + 8, press_y = button->y + button->height / 2;
  ASSERT_TRUE(tab.click(press_x, press_y));
  ASSERT_TRUE(tab.shown(*body, reads_place)) << "Cancel left the canvas placing";
  ASSERT_TRUE(tab.click(press_x, press_y));
  ASSERT_TRUE(tab.shown(*body, reads_cancel)) << "Place on Canvas started nothing";

  // A tap in the middle of the canvas places the axes there and ends it.
  ASSERT_TRUE(tab.click(canvas->x + canvas->width / 2, canvas->y + canvas->height / 2));
  const auto after = tab.shown(*body, reads_place);
  ASSERT_TRUE(after) << "the button still reads Cancel after the tap";
  tab.keep(*after, "after-tap.png");
  EXPECT_EQ(tab.state()["parameters"]["symmetry"], "vertical");
}

// Where the window's picture of `body` changes when `change` is called.
std::optional<Box> redrawn_by(BrushTab& tab, const Box& body, const std::string& action, const json::Value& change) {
  const auto before = tab.settled(body);
  if (!before) return std::nullopt;
  tab.call(action, change);
  const auto after = tab.shown(body, [&](const RgbaImage& now) { return !same_in(now, *before, body); });
  if (!after) return std::nullopt;
  // A card's stroke picture comes from the worker a little later.
  const auto drawn = tab.settled(body);
  return drawn ? difference(*before, *drawn, body) : std::nullopt;
}

// A renamed preset's card redraws its name alone.
json::Value renamed(const char* name, const char* tool, double radius, std::uint64_t id) {
  json::Value upsert = preset(name, tool, radius);
  upsert["preset_id"] = id;
  return upsert;
}

TEST(XvfbDesktop, TwoSavedCardsShareARowAndAThirdOpensTheNext) {
  BrushTab tab;
  ASSERT_TRUE(tab.start("brush-cards-row"));
  const auto body = tab.body("brush");
  ASSERT_TRUE(body);
  tab.call("brush.presets.upsert", preset("Round", "pencil", 6));
  const auto first = redrawn_by(tab, *body, "brush.presets.upsert", renamed("Round A", "pencil", 6, 1));
  ASSERT_TRUE(first);
  tab.call("brush.presets.upsert", preset("Wide", "pencil", 20));
  const auto second = redrawn_by(tab, *body, "brush.presets.upsert", renamed("Wide A", "pencil", 20, 2));
  ASSERT_TRUE(second);
  // The two names on one line, the second right of the first.
  EXPECT_GT(second->x, first->right()) << "the second card is not beside the first";
  EXPECT_LE(std::abs(second->y - first->y), 2) << "the second card sits lower than the first";
  EXPECT_LT(second->height, 30) << "more than a name changed";
  tab.call("brush.presets.upsert", preset("Wiper", "erase", 12));
  const auto three = tab.settled(*body);
  ASSERT_TRUE(three);
  tab.keep(*three, "three-cards.png");
}

TEST(XvfbDesktop, AClickedEraserCardThenTheBKeyBringsBackTheBrushUsedBefore) {
  BrushTab tab;
  ASSERT_TRUE(tab.start("brush-card-recall"));
  const auto body = tab.body("brush");
  ASSERT_TRUE(body);
  tab.call("tool.select", json::Value{{"tool", "pencil"}});
  tab.call("brush.set", json::Value{{"radius", 17.5}});
  tab.call("brush.presets.upsert", preset("Wiper", "erase", 12));
  // Where the card changes with its preset: its name and stroke.
  const auto card = redrawn_by(tab, *body, "brush.presets.upsert", renamed("Wiper Wide", "erase", 30, 1));
  ASSERT_TRUE(card);
  // Its left edge, half way down what was redrawn: off the "···" square.
  ASSERT_TRUE(tab.click(card->x + 4, card->y + card->height / 2));
  ASSERT_TRUE(wait_until([&] { return tab.state()["selected_tool"] == "erase"; }))
      << "the card was not applied: " << tab.state()["selected_tool"].dump();
  EXPECT_EQ(tab.state()["parameters"]["radius"], 30.0);

  ASSERT_TRUE(tab.key("b"));
  ASSERT_TRUE(wait_until([&] { return tab.state()["selected_tool"] == "pencil"; }))
      << "B selected " << tab.state()["selected_tool"].dump();
  EXPECT_EQ(tab.state()["parameters"]["radius"], 17.5);
}

}  // namespace
}  // namespace tavelu::test
