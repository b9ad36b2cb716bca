// Floating groups as windows of their own in the running program on a
// virtual X screen, driven through the attached console program and the X
// tools: a floated Layers panel opens a window of its own beside the main
// window's content, is captured as that window's image and moved by a
// command, a close request from outside hides the group and the window
// goes, a floated tab strip is titled by its tab count, a floating canvas
// owns the other floats and
// paints under the pointer, and a group dragged by its grip onto the right
// edge of a strip docks there; a tab dragged out of its group follows the
// pointer in its new window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "attached_desktop.h"
#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The default appearance: outer_padding 6, title_height 36.
constexpr int float_offset_x = 6 + 24;
constexpr int float_offset_y = 36 + 2 * 6 + 24;

struct Program {
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  fs::path endpoint() const { return folder / "C" / "session.json"; }

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  json::Value call(std::string_view action, const json::Value& args) {
    auto answer = call_attached(endpoint(), std::string(action), args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    if (!answer.ok() || !answer->is_object() || !answer->contains("result")) return nullptr;
    return (*answer)["result"];
  }

  json::Value panel(std::string_view id) {
    const json::Value list = call("window.list", json::Value::object());
    if (list.is_object() && list.contains("actual"))
      for (const json::Value& entry : list["actual"])
        if (entry.is_object() && entry.value("id", "") == id) return entry;
    return nullptr;
  }

  // Polls until the panel's "floating" is `floating`; its last entry.
  json::Value wait_floating(std::string_view id, bool floating) {
    json::Value entry;
    eventually([&] {
      entry = panel(id);
      return entry.is_object() && entry["floating"] == floating && (!floating || entry["native"].is_object());
    });
    return entry;
  }

  // The windows whose name is exactly `title`.
  std::vector<std::uint64_t> named(const std::string& title) {
    std::vector<std::uint64_t> found;
    auto listed = session->run({"xdotool", "search", "--name", "^" + title + "$"});
    if (!listed.ok()) return found;
    std::size_t at = 0;
    const std::string& text = *listed;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!line.empty()) found.push_back(std::stoull(line));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return found;
  }

  std::optional<std::uint64_t> wait_named(const std::string& title) {
    std::optional<std::uint64_t> one;
    eventually([&] {
      if (const auto found = named(title); found.size() == 1) one = found.front();
      return one.has_value();
    });
    return one;
  }

  bool wait_gone(const std::string& title) {
    return eventually([&] { return named(title).empty(); });
  }

  // The screen once every window has drawn what was sent to the program.
  void shoot(std::string_view name) {
    ASSERT_TRUE(frames_passed(endpoint()).ok());
    auto picture = session->screenshot();
    ASSERT_TRUE(picture.ok()) << picture.error();
    ASSERT_TRUE(write_png(folder / (std::string(name) + ".png"), *picture).ok());
  }

  // Presses at `from`, moves there in small steps, each taken in a frame
  // of its own (the window under the pointer draws between them), releases
  // at `to`.
  void slow_drag(windowing::ScreenPoint from, windowing::ScreenPoint to, const std::function<void()>& before_release) {
    const auto move = [&](int x, int y) {
      ASSERT_TRUE(session->step({"mousemove", std::to_string(x), std::to_string(y)}).ok());
    };
    move(from.x, from.y);
    ASSERT_TRUE(session->step({"mousedown", "1"}).ok());
    for (int i = 1; i <= 6; ++i) move(from.x + i * 4, from.y + i * 3);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
      move(from.x + 24 + (to.x - from.x - 24) * i / steps, from.y + 18 + (to.y - from.y - 18) * i / steps);
    move(to.x, to.y);
    ASSERT_TRUE(frames_passed(endpoint()).ok());
    before_release();
    ASSERT_TRUE(session->step({"mouseup", "1"}).ok());
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

std::string hex(std::uint64_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

TEST(XvfbDesktop, AFloatedLayersPanelIsAWindowOfItsOwnUntilItsCloseHidesIt) {
  Program program("native-layers");
  ASSERT_TRUE(program.start());
  const auto main_frame = program.session->geometry(program.window);
  ASSERT_TRUE(main_frame.has_value());

  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "float"}});
  const auto layers = program.wait_named("TaVeLu \u2014 Layers");
  ASSERT_TRUE(layers.has_value());
  const auto placed = program.session->wait_for_geometry(
      *layers, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(*placed, (XWindowGeometry{main_frame->x + float_offset_x, main_frame->y + float_offset_y, 320, 460, true}));
  const json::Value floating = program.wait_floating("layers", true);
  ASSERT_EQ(floating["floating"], true) << floating.dump();
  EXPECT_EQ(floating["native"]["hwnd"], *layers) << floating.dump();
  EXPECT_EQ(floating["native"]["owner"], program.window) << floating.dump();
  program.shoot("1-layers-floating");

  // A capture of the float is its own window's image.
  const fs::path shot = program.folder / "layers window.png";
  const json::Value queued = program.call("window.capture", json::Value{{"panel", "layers"}, {"path", shot.string()}});
  ASSERT_TRUE(queued.is_object() && queued.contains("request_id")) << queued.dump();
  json::Value last;
  eventually(
      [&] {
        last = program.call("window.list", json::Value::object())["last_capture"];
        return last.is_object() && last["request_id"] == queued["request_id"] && last["status"] != "queued";
      },
      100ms);
  EXPECT_EQ(last["status"], "saved") << last.dump();
  EXPECT_EQ(last["width"], 320) << last.dump();
  EXPECT_EQ(last["height"], 460) << last.dump();

  // Floated again with a place and a size, the window goes there.
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "float"}, {"x", 500}, {"y", 400},
                                             {"width", 360}, {"height", 480}});
  const XWindowGeometry wanted{500, 400, 360, 480, true};
  const auto moved = program.session->wait_for_geometry(
      *layers, [&](const XWindowGeometry& g) { return g == wanted; }, patience);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(*moved, wanted);
  // And stays there in the frames that follow.
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  EXPECT_EQ(program.session->geometry(*layers), wanted);

  // The close request a window manager would send: the group is hidden.
  auto closed = program.session->run({TAVELU_WM_DELETE, hex(*layers)});
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_TRUE(program.wait_gone("TaVeLu \u2014 Layers"));
  json::Value hidden;
  eventually([&] {
    hidden = program.panel("layers");
    return hidden.is_object() && hidden["open"] == false;
  });
  EXPECT_EQ(hidden["open"], false) << hidden.dump();
  program.shoot("2-layers-hidden");
}

TEST(XvfbDesktop, FloatingWindowsAreTitledByTheirGroupAndOwnedByTheCanvasWindow) {
  Program program("native-groups");
  ASSERT_TRUE(program.start());
  const json::Value docked = program.panel("brush");
  ASSERT_TRUE(docked.is_object() && docked["tabs"].is_array()) << docked.dump();
  const std::size_t count = docked["tabs"].size();
  ASSERT_GE(count, 2u);

  program.call("window.command", json::Value{{"panel", "brush"}, {"operation", "float"}, {"scope", "tabs"}});
  const std::string group_title = "TaVeLu \u2014 Panel Group \u00b7 " + std::to_string(count);
  const auto group = program.wait_named(group_title);
  ASSERT_TRUE(group.has_value()) << group_title;
  program.call("window.command", json::Value{{"panel", "navigator"}, {"operation", "float"}});
  const auto navigator = program.wait_named("TaVeLu \u2014 Navigator");
  ASSERT_TRUE(navigator.has_value());

  program.call("window.command", json::Value{{"panel", "canvas"}, {"operation", "float"}, {"x", 700}, {"y", 300}});
  const json::Value canvas = program.wait_floating("canvas", true);
  ASSERT_TRUE(canvas["native"].is_object()) << canvas.dump();
  const std::uint64_t canvas_window = canvas["native"]["hwnd"].get<std::uint64_t>();
  const std::string owner = "window id # " + hex(canvas_window);
  const auto owned_by_canvas = [&](std::uint64_t id) {
    std::string seen;
    const bool owned = eventually([&] {
      auto property = program.session->property(id, "WM_TRANSIENT_FOR");
      seen = property.ok() ? *property : property.error();
      return seen.find(owner) != std::string::npos;
    });
    if (owned) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen << " (wanted " << owner << ")";
  };
  EXPECT_TRUE(owned_by_canvas(*group));
  EXPECT_TRUE(owned_by_canvas(*navigator));
  auto canvas_owner = program.session->property(canvas_window, "WM_TRANSIENT_FOR");
  ASSERT_TRUE(canvas_owner.ok()) << canvas_owner.error();
  EXPECT_NE(canvas_owner->find("window id # " + hex(program.window)), std::string::npos) << *canvas_owner;
  program.shoot("3-canvas-and-groups-floating");

  // The floating canvas paints under the pointer: the document changes.
  const auto placed = program.session->wait_for_geometry(
      canvas_window, [](const XWindowGeometry& g) { return g.viewable && g.x == 700; }, patience);
  ASSERT_TRUE(placed.has_value());
  program.slow_drag({placed->x + 200, placed->y + 200}, {placed->x + 360, placed->y + 280}, [] {});
  EXPECT_TRUE(program.session->wait_for_window("* Untitled — TaVeLu", patience).has_value());
  program.shoot("3b-painted-on-the-floating-canvas");
}

TEST(XvfbDesktop, AGroupDraggedByItsGripOntoAStripsRightEdgeDocksThere) {
  Program program("native-drop");
  ASSERT_TRUE(program.start());
  const auto main_frame = program.session->geometry(program.window);
  ASSERT_TRUE(main_frame.has_value());
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "float"}});
  const json::Value floating = program.wait_floating("layers", true);
  ASSERT_TRUE(floating["native"].is_object()) << floating.dump();
  const std::uint64_t layers = floating["native"]["hwnd"].get<std::uint64_t>();
  const auto placed = program.session->wait_for_geometry(
      layers, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(placed.has_value());
  // The main window laid out without the group.
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());

  const json::Value brush = program.panel("brush");
  ASSERT_TRUE(brush["bounds"].is_object()) << brush.dump();
  const json::Value& bounds = brush["bounds"];
  const windowing::ScreenPoint edge{
      main_frame->x + static_cast<int>(bounds["x"].get<double>() + bounds["width"].get<double>()) - 4,
      main_frame->y + static_cast<int>(bounds["y"].get<double>() + bounds["height"].get<double>() / 2)};
  // The grip lies at the left end of the group's bar (6 points in, 30 high).
  const windowing::ScreenPoint grip{placed->x + 6 + 10, placed->y + 6 + 15};
  program.slow_drag(grip, edge, [&] { program.shoot("4-dragged-over-the-right-zone"); });

  const json::Value docked = program.wait_floating("layers", false);
  EXPECT_EQ(docked["floating"], false) << docked.dump();
  const json::Value drop = program.call("window.list", json::Value::object())["last_drop"];
  EXPECT_EQ(drop["status"], "resolved") << drop.dump();
  EXPECT_EQ(drop["command"]["operation"], "dock_right") << drop.dump();
  EXPECT_EQ(drop["command"]["target"], "brush") << drop.dump();
  EXPECT_TRUE(program.wait_gone("TaVeLu \u2014 Layers"));
  const json::Value beside = program.panel("brush");
  EXPECT_LT(beside["bounds"]["x"].get<double>(), docked["bounds"]["x"].get<double>()) << beside.dump();
  program.shoot("5-docked-right");
}

TEST(XvfbDesktop, ATabDraggedOutOfItsGroupFollowsThePointerInAWindowOfItsOwn) {
  Program program("native-tear-out");
  ASSERT_TRUE(program.start());
  const auto main_frame = program.session->geometry(program.window);
  ASSERT_TRUE(main_frame.has_value());
  const json::Value layers = program.panel("layers");
  ASSERT_TRUE(layers["header"].is_object()) << layers.dump();
  const json::Value& tabs = layers["header"]["tabs"];
  const windowing::ScreenPoint tab{main_frame->x + static_cast<int>(tabs["min"]["x"].get<double>()) + 20,
                                   main_frame->y + static_cast<int>(tabs["min"]["y"].get<double>()) + 15};
  const windowing::ScreenPoint away{tab.x - 500, tab.y + 150};
  std::optional<XWindowGeometry> held;
  program.slow_drag(tab, away, [&] {
    if (const auto window = program.wait_named("TaVeLu — Layers")) held = program.session->geometry(*window);
    program.shoot("6-torn-out-and-held");
  });
  ASSERT_TRUE(held.has_value());
  // Held by its grip, at the window's corner (the panel fills its window):
  // (control_height / 2, tab_height / 2), with the default 26 and 30.
  EXPECT_EQ(held->x, away.x - 13) << held->x;
  EXPECT_EQ(held->y, away.y - 15) << held->y;
  const json::Value floating = program.wait_floating("layers", true);
  EXPECT_EQ(floating["floating"], true) << floating.dump();
  EXPECT_EQ(floating["group"], json::Value::array({"layers"})) << floating.dump();
}

}  // namespace
}  // namespace tavelu::test
