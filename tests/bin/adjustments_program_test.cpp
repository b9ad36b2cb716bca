// The adjustment creation menu and the Histogram section in the running
// program on a virtual X screen: a levels adjustment created from a layer
// row's "New Adjustment" menu lands above the layer, its levels darken the
// canvas, and a refreshed histogram of the composite shows the new values.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

struct Program {
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  fs::path endpoint() const { return folder / "C" / "session.json"; }

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  json::Value call(const std::string& action, const std::string& args) {
    auto answer = call_attached(endpoint(), action, json::Value::parse(args));
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? std::move(answer).value() : json::Value();
  }

  // The "actual" window.list entry of the panel, once it is open with bounds.
  json::Value panel(std::string_view id) {
    json::Value found;
    eventually(
        [&] {
          const json::Value answer = call("window.list", "{}");
          if (answer.is_object() && answer.contains("result") && answer["result"].contains("actual"))
            for (const json::Value& entry : answer["result"]["actual"])
              if (entry.is_object() && entry.value("id", "") == id && entry["bounds"].is_object()) found = entry;
          return found.is_object();
        },
        100ms);
    return found;
  }

  windowing::ScreenPoint at(double x, double y) {
    const auto frame = session->geometry(window);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return {};
    return windowing::ScreenPoint{frame->x + static_cast<int>(x), frame->y + static_cast<int>(y)};
  }

  // Each step waits until the program has drawn what it opened.
  void move(windowing::ScreenPoint to) {
    ASSERT_TRUE(session->step({"mousemove", std::to_string(to.x), std::to_string(to.y)}).ok());
    ASSERT_TRUE(frames_passed(endpoint()).ok());
  }
  void click(const char* button) {
    ASSERT_TRUE(session->step({"click", button}).ok());
    ASSERT_TRUE(frames_passed(endpoint()).ok());
  }

  // The screen once the program has drawn what was sent to it.
  void shot(const char* name) {
    ASSERT_TRUE(frames_passed(endpoint()).ok());
    auto image = session->screenshot();
    ASSERT_TRUE(image.ok()) << image.error();
    ASSERT_TRUE(write_png(folder / name, *image).ok());
    last = std::move(*image);
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  RgbaImage last;
};

// From the Layers panel's left edge with the default appearance: the only
// layer row (found on the screen), then "New Adjustment" (the menu's last
// entry: the menu is too tall for the room below the row, so it stands on
// the window's bottom edge too), and "Levels" in its submenu.
constexpr double layer_row_x = 40;
constexpr double new_adjustment_dx = 54, new_adjustment_from_bottom = 17;
// The submenu is too tall for the room below its entry, so it stands on the
// window's bottom edge: "Levels" is then a fixed height above that edge.
constexpr double levels_dx = -292, levels_from_bottom = 78;
// From the compositing panel's top left corner: the Histogram header, then
// "Refresh Histogram" once the section is open.
constexpr double histogram_header_x = 60, histogram_header_y = 77;
constexpr double refresh_x = 65, refresh_y = 194;

TEST(XvfbDesktop, ALevelsAdjustmentFromTheLayerMenuShowsInTheHistogram) {
  Program program("adjustments-levels");
  ASSERT_TRUE(program.start());
  program.call("canvas.new", R"({"width":400,"height":300,"background":"#808080"})");
  program.call("graph.open", "{}");
  // The Layers group alone in its column, so the row menu opens downwards
  // from the row under the inspector.
  program.call("window.command", R"({"panel":"navigator","operation":"hide"})");
  ASSERT_TRUE(eventually(
      [&] {
        const json::Value answer = program.call("window.list", "{}");
        if (!answer.is_object() || !answer.contains("result") || !answer["result"]["actual"].is_array()) return false;
        for (const json::Value& entry : answer["result"]["actual"])
          if (entry.is_object() && entry.value("id", "") == "navigator") return entry.value("open", true) == false;
        return true;
      },
      100ms));
  // The column laid out again without it.
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  const json::Value layers = program.panel("layers");
  const json::Value nodes = program.panel("compositing.nodes");
  ASSERT_TRUE(layers.is_object()) << "no Layers panel";
  ASSERT_TRUE(nodes.is_object()) << "no compositing panel";
  const json::Value canvas = program.panel("canvas");
  ASSERT_TRUE(canvas.is_object()) << "no canvas";
  const double lx = layers["bounds"]["x"].get<double>(), ly = layers["bounds"]["y"].get<double>();
  program.shot("before.png");
  const RgbaImage before = program.last;
  // The row's thumbnail shows the grey canvas: the first grey run down the
  // thumbnail's column is the row.
  double row_y = 0;
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  for (double y = ly + 40; y + 3 < ly + layers["bounds"]["height"].get<double>() && row_y == 0; ++y) {
    bool grey = true;
    for (int k = 0; k < 3; ++k)
      grey = grey && before.pixel(static_cast<std::uint32_t>(frame->x + lx + layer_row_x + 16),
                                  static_cast<std::uint32_t>(frame->y + y + k)) == 0x808080FFu;
    if (grey) row_y = y - ly + 16;
  }
  ASSERT_NE(row_y, 0) << "no layer row on the screen";
  program.move(program.at(lx + layer_row_x, ly + row_y));
  program.click("3");
  program.shot("menu.png");
  program.move(program.at(lx + layer_row_x + new_adjustment_dx, frame->height - new_adjustment_from_bottom));
  program.shot("submenu.png");
  program.move(program.at(lx + layer_row_x + levels_dx, frame->height - levels_from_bottom));
  program.click("1");

  // The controller stands above the layer, a levels adjustment of the root.
  json::Value row;
  eventually(
      [&] {
        const json::Value read = program.call("graph.read", "{}");
        if (read.is_object() && read["result"]["groups"]["rows"].is_array())
          for (const json::Value& each : read["result"]["groups"]["rows"])
            if (each.value("kind", "") == "adjustment") row = each;
        return !row.is_null();
      },
      100ms);
  ASSERT_TRUE(row.is_object()) << "no adjustment was created";
  EXPECT_EQ(row["node_type"], "compositing.levels");
  EXPECT_EQ(row["parent_id"], 0);
  EXPECT_EQ(row["scope"], "affect_below");
  const auto canvas_pixel = [&](const RgbaImage& image) {
    return image.pixel(static_cast<std::uint32_t>(canvas["bounds"]["x"].get<double>() + canvas["bounds"]["width"].get<double>() / 2),
                       static_cast<std::uint32_t>(canvas["bounds"]["y"].get<double>() + canvas["bounds"]["height"].get<double>() / 2));
  };
  // The inspector's edit stands in: output white down to 128 halves mid grey.
  program.call("adjustment.set", R"({"adjustment_id":)" + std::to_string(row["id"].get<std::uint64_t>()) +
                                     R"(,"parameters":{"parameters":{"input_black":0,"input_white":255,"gamma":1,)"
                                     R"("output_black":0,"output_white":128}}})");
  program.shot("levels.png");
  const std::uint32_t was = canvas_pixel(before), now = canvas_pixel(program.last);
  EXPECT_LT(now >> 24, was >> 24) << std::hex << was << " " << now;
  const double nx = nodes["bounds"]["x"].get<double>(), ny = nodes["bounds"]["y"].get<double>();
  program.move(program.at(nx + histogram_header_x, ny + histogram_header_y));
  program.click("1");
  program.move(program.at(nx + refresh_x, ny + refresh_y));
  program.click("1");
  program.shot("histogram.png");
  // The section now shows the composite's figures and columns; the same
  // query from outside says where they stand: every pixel at 64.
  const json::Value query = program.call("histogram.query", R"({"source":"composite","max_samples":65536})");
  ASSERT_TRUE(query.is_object() && query["result"]["rgb"].is_array()) << query.dump();
  EXPECT_EQ(query["result"]["red"][64], query["result"]["sampled_pixels"]);
  // The figures line of the section: bright text below the button.
  bool text_below = false;
  for (int y = 0; y < 60 && !text_below; ++y)
    for (int x = 0; x < 200 && !text_below; ++x) {
      const windowing::ScreenPoint p = program.at(nx + 10 + x, ny + refresh_y + 20 + y);
      const std::uint32_t pixel = program.last.pixel(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y));
      text_below = (pixel >> 24) > 0xC0 && ((pixel >> 16) & 0xFF) > 0xC0;
    }
  EXPECT_TRUE(text_below);
}

}  // namespace
}  // namespace tavelu::test
