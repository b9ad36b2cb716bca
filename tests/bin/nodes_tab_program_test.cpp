// The Nodes tab in the running program on a virtual X screen: opened by its
// request, a curves filter inserted from the layer node's menu and a point
// of its curve dragged with the pointer change the canvas, and the
// document's graph then holds the curve. In free compositing a filter
// chosen from the graph's menu, wired by its pins and applied changes what
// canvas.export writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

bool near_white(std::uint32_t pixel) {
  return (pixel >> 24) >= 0xE8 && ((pixel >> 16) & 0xFF) >= 0xE8 && ((pixel >> 8) & 0xFF) >= 0xE8;
}

// The accent the curve's line and its chosen point are drawn in: blue
// well over green, red over green.
bool accent(std::uint32_t pixel) {
  const std::uint32_t r = pixel >> 24, g = (pixel >> 16) & 0xFF, b = (pixel >> 8) & 0xFF;
  return b > g + 40 && r > g + 10 && b > 0xA0;
}

// Whether an accent pixel lies within two pixels of (x, y).
bool accent_near(const RgbaImage& image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= static_cast<int>(image.width) || py >= static_cast<int>(image.height)) continue;
      if (accent(image.pixel(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py)))) return true;
    }
  return false;
}

// The middle of the curve's last point (input 255, output 255) in the
// box: a dot in the text colour where the identity line, in the accent,
// ends at the plot's top right; the line goes down to the left at 45°
// (the plot is square). Other near-white marks (a picker's arrow, labels)
// have no such line under them.
std::optional<windowing::ScreenPoint> curve_end_point(const RgbaImage& image, int left, int top, int width,
                                                      int height) {
  for (int y = std::max(top, 0); y < top + height && y < static_cast<int>(image.height); ++y)
    for (int x = std::max(left, 0); x < left + width && x < static_cast<int>(image.width); ++x) {
      if (!near_white(image.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))) continue;
      // The dot's middle, two rows below its top.
      const int cx = x + 1, cy = y + 2;
      bool line = true;
      for (int d = 8; d <= 32 && line; d += 8) line = accent_near(image, cx - d, cy + d);
      if (line) return windowing::ScreenPoint{cx, cy};
    }
  return std::nullopt;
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
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("nodes-inserted.png");
  // An identity curve leaves the canvas as it was.
  EXPECT_EQ(canvas_pixel(program.last), canvas_pixel(before));
  const windowing::ScreenPoint tab = program.at(left, top);
  const auto found =
      curve_end_point(program.last, tab.x, tab.y, static_cast<int>(nodes["bounds"]["width"].get<double>()),
                      static_cast<int>(nodes["bounds"]["height"].get<double>()));
  ASSERT_TRUE(found.has_value()) << "no curve point in the Nodes tab";
  const windowing::ScreenPoint from = *found;
  // The press lands on the point: it is chosen, drawn in the accent.
  ASSERT_TRUE(program.session->step({"mousemove", std::to_string(from.x), std::to_string(from.y)}).ok());
  ASSERT_TRUE(program.session->step({"mousedown", "1"}).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("nodes-pressed.png");
  EXPECT_TRUE(accent(program.last.pixel(static_cast<std::uint32_t>(from.x), static_cast<std::uint32_t>(from.y))))
      << "the press did not choose the curve's last point at " << from.x << "," << from.y;
  for (int i = 1; i <= 10; ++i)
    ASSERT_TRUE(program.session->step({"mousemove", std::to_string(from.x), std::to_string(from.y + 5 * i)}).ok());
  ASSERT_TRUE(program.session->step({"mouseup", "1"}).ok());
  // The edits reach the document behind the frames that made them: the
  // graph is read until it holds the point where the release left it.
  std::vector<json::Value> dragged;
  (void)eventually([&] {
    dragged = curves_nodes(program);
    if (dragged.size() != 1) return false;
    const json::Value& points = dragged[0]["curves"]["master"]["points"];
    return points.is_array() && !points.empty() && points.back()["output"].is_number() &&
           points.back()["output"].get<int>() < 240;
  });
  // The canvas shows the changed curve.
  const std::uint32_t was = canvas_pixel(before);
  (void)eventually([&] {
    auto image = program.session->screenshot();
    if (!image.ok()) return false;
    program.last = std::move(image).value();
    return (canvas_pixel(program.last) >> 24) < (was >> 24);
  });
  ASSERT_TRUE(write_png(program.folder / "nodes-after.png", program.last).ok());
  ASSERT_EQ(dragged.size(), 1u);
  const json::Value& points = dragged[0]["curves"]["master"]["points"];
  ASSERT_TRUE(points.is_array() && !points.empty()) << dragged[0].dump();
  // Still the last point of the curve, now below the diagonal.
  const json::Value& last = points.back();
  EXPECT_GT(last["input"].get<int>(), 200) << points.dump();
  EXPECT_LT(last["output"].get<int>(), 240) << points.dump();
  // Mid grey is darker on the canvas.
  const std::uint32_t now = canvas_pixel(program.last);
  EXPECT_LT(now >> 24, was >> 24) << std::hex << was << " " << now;
}

// Where the Nodes tab's toolbar buttons stand in free compositing, from
// the tab's top left corner, with the default appearance and window; and
// the first entry of a menu opened with the pointer, from the pointer, and
// the step between entries.
constexpr double graph_options_x = 154, toolbar_y = 105;
constexpr double add_node_x = 240, apply_x = 397;
constexpr int first_entry_dx = 30, first_entry_dy = 15, entry_step = 17;
// An empty place of the graph between the layer node and the output, high
// enough for the menu to open below the pointer; a filter put there is
// narrower than the gap to the output.
constexpr double empty_graph_x = 420, empty_graph_y = 190;
constexpr int filter_width = 240;

// The middles of the pins in `box`: discs of the accent, five pixels
// across at least, each found once.
std::vector<windowing::ScreenPoint> pins_within(const RgbaImage& image, int left, int top, int width, int height) {
  const auto solid = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= static_cast<int>(image.width) || py >= static_cast<int>(image.height))
          return false;
        if (!accent(image.pixel(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py)))) return false;
      }
    return true;
  };
  std::vector<windowing::ScreenPoint> found;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      if (!solid(x, y)) continue;
      bool known = false;
      for (windowing::ScreenPoint& pin : found)
        if (std::abs(pin.x - x) <= 8 && std::abs(pin.y - y) <= 8) known = true;
      if (!known) found.push_back({x, y});
    }
  // Each disc's first solid pixel is its top left; its middle is two on.
  for (windowing::ScreenPoint& pin : found) pin = {pin.x + 1, pin.y + 2};
  return found;
}

TEST(XvfbDesktop, AFilterAddedByMouseInFreeCompositingChangesTheExport) {
  Program program("nodes-free-filter");
  ASSERT_TRUE(program.start());
  program.call("canvas.new", R"({"width":400,"height":300,"background":"#336699"})");
  program.call("graph.open", "{}");
  json::Value nodes;
  (void)eventually([&] {
    nodes = program.panel("compositing.nodes");
    return nodes.is_object() && nodes["open"] == true && nodes["bounds"].is_object();
  });
  ASSERT_TRUE(nodes.is_object() && nodes["bounds"].is_object()) << nodes.dump();
  const double left = nodes["bounds"]["x"].get<double>(), top = nodes["bounds"]["y"].get<double>();
  const int width = static_cast<int>(nodes["bounds"]["width"].get<double>());
  const int height = static_cast<int>(nodes["bounds"]["height"].get<double>());
  const auto in_tab = [&](double x, double y) { return program.at(left + x, top + y); };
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

  // Graph Options → Switch to Free Compositing.
  move(in_tab(graph_options_x, toolbar_y));
  click("1");
  relative(first_entry_dx, first_entry_dy);
  click("1");
  // The toolbar's Add Node menu, looked at and left.
  move(in_tab(add_node_x, toolbar_y));
  click("1");
  program.shot("add-node-menu.png");
  ASSERT_TRUE(program.session->step({"key", "Escape"}).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());

  // The graph's own menu on empty canvas; its third entry is Color Filter.
  const windowing::ScreenPoint place = in_tab(empty_graph_x, empty_graph_y);
  move(place);
  click("3");
  program.shot("graph-menu.png");
  relative(first_entry_dx, first_entry_dy + 2 * entry_step);
  click("1");
  move(in_tab(width - 40, height - 20));
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("filter-added.png");

  // Four pins: the layer's output, the output's input, and the filter's
  // two, on the row below its header where the menu was opened.
  const windowing::ScreenPoint tab = program.at(left, top);
  const auto pins = pins_within(program.last, tab.x, tab.y, width, height);
  ASSERT_EQ(pins.size(), 4u) << "pins in the tab";
  std::vector<windowing::ScreenPoint> filter, others;
  for (const windowing::ScreenPoint& pin : pins)
    (pin.y > place.y && pin.y < place.y + 60 && pin.x >= place.x - 4 && pin.x < place.x + filter_width ? filter
                                                                                                       : others)
        .push_back(pin);
  ASSERT_EQ(filter.size(), 2u);
  ASSERT_EQ(others.size(), 2u);
  const auto by_x = [](const windowing::ScreenPoint& a, const windowing::ScreenPoint& b) { return a.x < b.x; };
  std::sort(filter.begin(), filter.end(), by_x);
  std::sort(others.begin(), others.end(), by_x);
  // The layer's output to the filter's input, the filter's output onto
  // the output's input, which it takes over.
  ASSERT_TRUE(program.session->drag(others[0], filter[0]).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  ASSERT_TRUE(program.session->drag(filter[1], others[1]).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("filter-wired.png");
  move(in_tab(apply_x, toolbar_y));
  click("1");

  // The document's graph: the layer through the filter into the output.
  json::Value graph;
  (void)eventually([&] {
    const json::Value read = program.call("graph.read", "{}");
    if (!read.is_object() || !read.contains("result")) return false;
    graph = read["result"]["effective_graph"];
    if (!graph.is_object() || !graph["nodes"].is_array()) return false;
    for (const json::Value& node : graph["nodes"])
      if (node.value("kind", "") == "filter") return true;
    return false;
  });
  ASSERT_TRUE(graph.is_object()) << graph.dump();
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  program.shot("applied.png");
  // A free graph is written without "linked".
  EXPECT_FALSE(graph.value("linked", false)) << graph.dump();
  std::optional<std::uint32_t> filter_id, layer_id, output_id;
  for (const json::Value& node : graph["nodes"]) {
    const std::string kind = node.value("kind", "");
    if (kind == "filter") filter_id = node["id"].get<std::uint32_t>();
    if (kind == "layer") layer_id = node["id"].get<std::uint32_t>();
    if (kind == "output") output_id = node["id"].get<std::uint32_t>();
  }
  ASSERT_TRUE(filter_id && layer_id && output_id) << graph.dump();
  const auto edge = [&](std::uint32_t from, std::uint32_t to) {
    for (const json::Value& e : graph["edges"])
      if (e["from"] == from && e["to"] == to && e["input"] == 0) return true;
    return false;
  };
  EXPECT_TRUE(edge(*layer_id, *filter_id)) << graph.dump();
  EXPECT_TRUE(edge(*filter_id, *output_id)) << graph.dump();
  EXPECT_FALSE(edge(*layer_id, *output_id)) << graph.dump();

  // The export: the filter inverts by default, #336699 becomes #CC9966.
  const fs::path exported = program.folder / "export.png";
  program.call("canvas.export", json::Value{{"path", exported.string()}}.dump());
  auto image = read_png(exported);
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_EQ(image->width, 400u);
  EXPECT_EQ(image->pixel(200, 150), 0xCC9966FFu);
  EXPECT_EQ(image->pixel(0, 0), 0xCC9966FFu);
}

}  // namespace
}  // namespace tavelu::test
