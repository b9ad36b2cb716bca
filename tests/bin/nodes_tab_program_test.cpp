// The Nodes tab in the running program on a virtual X screen: opened by its
// request, a curves filter inserted from the layer node's menu and a point
// of its curve dragged with the pointer change the canvas, and the
// document's graph then holds the curve.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

  // The "actual" window.list entry of the panel.
  json::Value panel(std::string_view id) {
    const json::Value answer = call("window.list", "{}");
    if (!answer.is_object() || !answer.contains("result") || !answer["result"].contains("actual")) return {};
    for (const json::Value& entry : answer["result"]["actual"])
      if (entry.is_object() && entry.value("id", "") == id) return entry;
    return {};
  }

  // A window point as a screen point.
  windowing::ScreenPoint at(double x, double y) {
    const auto frame = session->geometry(window);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return {};
    return windowing::ScreenPoint{frame->x + static_cast<int>(x), frame->y + static_cast<int>(y)};
  }

  void shot(const char* name) {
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

// Where the Nodes tab's items stand, from the tab's top left corner, with the
// default appearance and window: it opens below the canvas, its graph
// fitted to the layer node and the output.
constexpr double live_preview_x = 402, live_preview_y = 104;
constexpr double layer_header_x = 243, layer_header_y = 184;
// "Insert Filter" in the layer node's menu, then "Curves" in its submenu.
constexpr int insert_filter_dx = 30, insert_filter_dy = 12;
constexpr int curves_item_dx = 94, curves_item_dy = 2;
// Around the curve's top right point (input 255, output 255) in the
// inserted node; the status row above the graph moves it down.
// The box starts below the interpolation picker's white arrow.
constexpr double top_point_left = 585, top_point_top = 315, top_point_size = 60;

// The topmost of the near-white pixels of the box: the curve's last point,
// a dot in the text colour at the end of its line (the line itself and the
// chosen first point are in the accent).
std::optional<windowing::ScreenPoint> top_right_point(const RgbaImage& image, int left, int top, int size) {
  std::optional<windowing::ScreenPoint> best;
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x) {
      const std::uint32_t pixel = image.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      if ((pixel >> 24) < 0xE8 || ((pixel >> 16) & 0xFF) < 0xE8 || ((pixel >> 8) & 0xFF) < 0xE8) continue;
      if (!best || y < best->y) best = windowing::ScreenPoint{x, y};
    }
  return best;
}

// The graph's curves nodes in graph.read's effective graph.
std::vector<json::Value> curves_nodes(Program& program) {
  std::vector<json::Value> found;
  const json::Value read = program.call("graph.read", "{}");
  if (!read.is_object() || !read.contains("result")) return found;
  const json::Value& graph = read["result"]["effective_graph"];
  if (!graph.is_object() || !graph["nodes"].is_array()) return found;
  for (const json::Value& node : graph["nodes"])
    if (node.is_object() && node.value("kind", "") == "curves") found.push_back(node);
  return found;
}

TEST(XvfbDesktop, ACurvesFilterFromTheNodesTabChangesTheCanvas) {
  Program program("nodes-curves");
  ASSERT_TRUE(program.start());
  program.call("canvas.new", R"({"width":400,"height":300,"background":"#808080"})");
  program.call("graph.open", "{}");
  json::Value nodes, canvas;
  (void)eventually([&] {
    nodes = program.panel("compositing.nodes");
    return nodes.is_object() && nodes["open"] == true && nodes["bounds"].is_object();
  });
  ASSERT_TRUE(nodes.is_object() && nodes["bounds"].is_object()) << nodes.dump();
  canvas = program.panel("canvas");
  ASSERT_TRUE(canvas.is_object() && canvas["bounds"].is_object()) << canvas.dump();
  // The request opens the tab below the canvas, in a group of its own.
  EXPECT_EQ(nodes["group"], json::Value::array({"compositing.nodes"}));
  EXPECT_GT(nodes["bounds"]["y"].get<double>(), canvas["bounds"]["y"].get<double>());
  const double left = nodes["bounds"]["x"].get<double>(), top = nodes["bounds"]["y"].get<double>();
  const auto in_tab = [&](double x, double y) { return program.at(left + x, top + y); };
  // Each step taken in a frame before the next; a click's popup drawn
  // before the pointer goes on.
  const auto move = [&](windowing::ScreenPoint to) {
    ASSERT_TRUE(program.session->step({"mousemove", std::to_string(to.x), std::to_string(to.y)}).ok());
  };
  const auto relative = [&](int dx, int dy) {
    ASSERT_TRUE(program.session->step({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)}).ok());
  };
  const auto click = [&](const char* button) {
    ASSERT_TRUE(program.session->step({"click", button}).ok());
    ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  };
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("nodes-before.png");
  const RgbaImage before = program.last;
  // The middle of the canvas tab, where the document is shown.
  const auto canvas_pixel = [&](const RgbaImage& image) {
    return image.pixel(static_cast<std::uint32_t>(canvas["bounds"]["x"].get<double>() + canvas["bounds"]["width"].get<double>() / 2),
                       static_cast<std::uint32_t>(canvas["bounds"]["y"].get<double>() + canvas["bounds"]["height"].get<double>() / 2));
  };

  move(in_tab(live_preview_x, live_preview_y));
  click("1");
  move(in_tab(layer_header_x, layer_header_y));
  click("3");
  relative(insert_filter_dx, insert_filter_dy);
  relative(curves_item_dx, curves_item_dy);
  click("1");
  std::vector<json::Value> inserted;
  (void)eventually([&] {
    inserted = curves_nodes(program);
    return !inserted.empty();
  });
  ASSERT_EQ(inserted.size(), 1u) << "no curves node reached the document";

  // The top right point down by a third of the plot.
  std::this_thread::sleep_for(500ms);
  program.shot("nodes-inserted.png");
  // An identity curve leaves the canvas as it was.
  EXPECT_EQ(canvas_pixel(program.last), canvas_pixel(before));
  const auto found = top_right_point(program.last, static_cast<int>(left + top_point_left),
                                     static_cast<int>(top + top_point_top), static_cast<int>(top_point_size));
  ASSERT_TRUE(found.has_value()) << "no curve point in the node";
  const windowing::ScreenPoint from = program.at(found->x - 1, found->y + 2);
  ASSERT_TRUE(program.session->drag(from, windowing::ScreenPoint{from.x, from.y + 50}, 10).ok());
  std::vector<json::Value> dragged;
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    dragged = curves_nodes(program);
    if (dragged.size() == 1 && dragged[0]["curves"]["master"] != inserted[0]["curves"]["master"]) break;
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(500ms);
  program.shot("nodes-after.png");
  ASSERT_EQ(dragged.size(), 1u);
  const json::Value& points = dragged[0]["curves"]["master"]["points"];
  ASSERT_TRUE(points.is_array() && !points.empty()) << dragged[0].dump();
  // Still the last point of the curve, now below the diagonal.
  const json::Value& last = points.back();
  EXPECT_GT(last["input"].get<int>(), 200) << points.dump();
  EXPECT_LT(last["output"].get<int>(), 240) << points.dump();
  // Mid grey is darker on the canvas.
  const std::uint32_t was = canvas_pixel(before), now = canvas_pixel(program.last);
  EXPECT_LT(now >> 24, was >> 24) << std::hex << was << " " << now;
}

}  // namespace
}  // namespace tavelu::test
