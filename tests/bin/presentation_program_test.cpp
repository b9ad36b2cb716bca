// Presentation in the running program on a virtual X screen, driven as a
// script and a user drive it: hiding and showing the Layers panel leaves
// the revision a client read; after a layout switch the window list gives
// every open panel's place; a floating Tools window is never smaller than
// its least size and its class follows its title; a floating canvas
// reports where it shows the document; no layout switch while a floating
// window is being moved; and the View menu's "Time-lapse Replay…" opens
// the replay window, under which a drag on the canvas paints nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

struct Program {
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  fs::path endpoint() const { return folder / "C" / "session.json"; }

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  // The whole answer ({"result", "revision"}), or null when the call failed.
  json::Value answer(std::string_view action, const json::Value& args) {
    auto answered = call_attached(endpoint(), std::string(action), args);
    if (!answered.ok()) return nullptr;
    return *answered;
  }

  json::Value call(std::string_view action, const json::Value& args) {
    const json::Value whole = answer(action, args);
    EXPECT_TRUE(whole.is_object()) << action;
    return whole.is_object() && whole.contains("result") ? whole["result"] : json::Value();
  }

  json::Value actual() { return call("window.list", json::Value::object())["actual"]; }

  json::Value panel(std::string_view id) {
    const json::Value list = actual();
    if (list.is_array())
      for (const json::Value& entry : list)
        if (entry.is_object() && entry.value("id", "") == id) return entry;
    return nullptr;
  }

  // Polls the window list until `accept` holds for the panel's entry; the
  // last entry seen.
  json::Value wait_panel(std::string_view id, const std::function<bool(const json::Value&)>& accept) {
    json::Value entry;
    (void)eventually([&] {
      entry = panel(id);
      return entry.is_object() && accept(entry);
    });
    return entry;
  }

  void shoot(std::string_view name) {
    auto picture = session->screenshot();
    ASSERT_TRUE(picture.ok()) << picture.error();
    ASSERT_TRUE(write_png(folder / (std::string(name) + ".png"), *picture).ok());
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

std::uint64_t revision_of(const json::Value& answer) {
  return answer.is_object() && answer.contains("revision") ? answer["revision"].get<std::uint64_t>() : UINT64_MAX;
}

TEST(XvfbDesktop, HidingAndShowingLayersKeepsTheRevisionAClientRead) {
  Program program("presentation-revision");
  ASSERT_TRUE(program.start());
  const std::uint64_t read_at = revision_of(program.answer("layer.add", json::Value::object()));
  ASSERT_NE(read_at, UINT64_MAX);

  const json::Value hidden = program.answer("window.command", json::Value{{"panel", "layers"}, {"operation", "hide"}});
  EXPECT_EQ(revision_of(hidden), read_at) << hidden.dump();
  EXPECT_EQ(program.wait_panel("layers", [](const json::Value& e) { return e["open"] == false; })["open"], false);
  const json::Value shown = program.answer("window.command", json::Value{{"panel", "layers"}, {"operation", "show"}});
  EXPECT_EQ(revision_of(shown), read_at) << shown.dump();
  EXPECT_EQ(program.wait_panel("layers", [](const json::Value& e) { return e["open"] == true; })["open"], true);

  // The client's next edit at the revision it read still holds.
  const json::Value edit{{"expected_revision", read_at}, {"steps", {{{"id", "a"}, {"action", "layer.add"}}}}};
  const json::Value edited = program.answer("pipeline.run", edit);
  EXPECT_EQ(revision_of(edited), read_at + 1) << edited.dump();
}

TEST(XvfbDesktop, AfterALayoutSwitchTheWindowListGivesEveryOpenPanelsPlace) {
  Program program("presentation-switch");
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.wait_panel("layers", [](const json::Value& e) { return e["bounds"].is_object(); })
                  .is_object());
  program.call("workspace.layout.save", json::Value{{"name", "Painting"}});
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "hide"}});
  ASSERT_EQ(program.wait_panel("layers", [](const json::Value& e) { return e["open"] == false; })["open"], false);
  program.call("workspace.layout.switch", json::Value{{"name", "Painting"}});

  // Every open panel with its place, not one still without.
  json::Value list;
  const auto placed = [&] {
    list = program.actual();
    if (!list.is_array() || list.empty()) return false;
    bool layers_open = false;
    for (const json::Value& entry : list) {
      if (entry["open"] != true) continue;
      if (entry["id"] == "layers") layers_open = true;
      if (!entry["bounds"].is_object()) return false;
    }
    return layers_open;
  };
  EXPECT_TRUE(eventually(placed)) << list.dump();
}

std::string property_text(Program& program, std::uint64_t window, std::string_view name) {
  auto property = program.session->property(window, name);
  return property.ok() ? *property : property.error();
}

TEST(XvfbDesktop, AFloatingToolsWindowKeepsItsLeastSizeAndItsClassFollowsItsTitle) {
  Program program("presentation-tools-float");
  ASSERT_TRUE(program.start());
  program.call("window.command", json::Value{{"panel", "toolbox"}, {"operation", "float"}});
  const json::Value floating =
      program.wait_panel("toolbox", [](const json::Value& e) { return e["native"].is_object() && e["native"]["hwnd"].is_number(); });
  ASSERT_TRUE(floating["native"].is_object()) << floating.dump();
  const std::uint64_t tools = floating["native"]["hwnd"].get<std::uint64_t>();
  // Two outer paddings and two panel paddings, a bar, a control and 8: the
  // default appearance's 6, 8, 30 and 26; it opens toolbox_height (80) high
  // without them.
  constexpr int least = 2 * (6 + 8) + 30 + 26 + 8;
  const auto geometry =
      program.session->wait_for_geometry(tools, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(geometry.has_value());
  EXPECT_GE(geometry->height, least);

  // xprop writes the bytes past ASCII in octal.
  EXPECT_NE(property_text(program, tools, "WM_CLASS").find(R"("TaVeLu \342\200\224 Tools")"), std::string::npos)
      << property_text(program, tools, "WM_CLASS");

  // Another tab joins its window: the title and the class name the group.
  program.call("window.command", json::Value{{"panel", "navigator"}, {"operation", "tab"}, {"target", "toolbox"}});
  const std::string group = R"("TaVeLu \342\200\224 Panel Group \302\267 2")";
  std::string seen;
  EXPECT_TRUE(eventually([&] {
    seen = property_text(program, tools, "WM_CLASS");
    return seen.find(group) != std::string::npos;
  })) << seen;
  program.shoot("tools-and-navigator-float");
}

TEST(XvfbDesktop, AFloatingCanvasReportsWhereItShowsTheDocument) {
  Program program("presentation-canvas-float");
  ASSERT_TRUE(program.start());
  program.call("window.command", json::Value{{"panel", "canvas"}, {"operation", "float"}, {"x", 600}, {"y", 200}});
  const json::Value floating =
      program.wait_panel("canvas", [](const json::Value& e) { return e["native"].is_object() && !e["native"]["image_rect"].is_null(); });
  ASSERT_TRUE(floating["native"].is_object()) << floating.dump();
  const json::Value& image = floating["native"]["image_rect"];
  ASSERT_TRUE(image.is_object()) << floating.dump();
  // Inside the window, in its points.
  const json::Value& bounds = floating["native"]["bounds"];
  EXPECT_GT(image["max"]["x"].get<double>(), image["min"]["x"].get<double>());
  EXPECT_GT(image["max"]["y"].get<double>(), image["min"]["y"].get<double>());
  EXPECT_LE(image["max"]["x"].get<double>() - image["min"]["x"].get<double>(), bounds["width"].get<double>());
}

TEST(XvfbDesktop, NoLayoutSwitchWhileAFloatingWindowIsBeingMoved) {
  Program program("presentation-switch-moving");
  ASSERT_TRUE(program.start());
  program.call("workspace.layout.save", json::Value{{"name", "Painting"}});
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "float"}, {"x", 400}, {"y", 300}});
  const json::Value floating =
      program.wait_panel("layers", [](const json::Value& e) { return e["native"].is_object() && e["header"].is_object(); });
  ASSERT_TRUE(floating["header"].is_object()) << floating.dump();
  const std::uint64_t layers = floating["native"]["hwnd"].get<std::uint64_t>();
  const auto frame =
      program.session->wait_for_geometry(layers, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  // The grip of its one group: pressed and dragged, the window moves.
  const json::Value& grip = floating["header"]["grip"];
  const int x = frame->x + static_cast<int>((grip["min"]["x"].get<double>() + grip["max"]["x"].get<double>()) / 2);
  const int y = frame->y + static_cast<int>((grip["min"]["y"].get<double>() + grip["max"]["y"].get<double>()) / 2);
  ASSERT_TRUE(program.session->step({"mousemove", std::to_string(x), std::to_string(y)}).ok());
  ASSERT_TRUE(program.session->step({"mousedown", "1"}).ok());
  // Step by step, each taken in a frame, until the window follows.
  const auto follows = [&](const XWindowGeometry& g) { return g.x > frame->x + 20; };
  bool moved = false;
  for (int i = 1; i <= 40 && !moved; ++i) {
    ASSERT_TRUE(program.session->step({"mousemove", std::to_string(x + 4 * i), std::to_string(y + 2 * i)}).ok());
    const auto now = program.session->geometry(layers);
    moved = now && follows(*now);
  }
  const auto moving = program.session->wait_for_geometry(layers, follows, patience);
  ASSERT_TRUE(moving.has_value() && follows(*moving)) << "the window does not follow the grip";

  program.call("workspace.layout.switch", json::Value{{"name", "Painting"}});
  json::Value result;
  (void)eventually([&] {
    result = program.call("workspace.layout.list", json::Value::object())["last_result"];
    return result.is_object() && result["status"] != "queued";
  });
  EXPECT_EQ(result["status"], "failed") << result.dump();
  EXPECT_EQ(result["error"], "Finish the current contact before switching workspace layouts");
  ASSERT_TRUE(program.session->step({"mouseup", "1"}).ok());
}

// Runs of columns (or rows) in which some pixel is bright: the words of a
// menu bar, the rows of a menu. Each run as its first and last index.
struct BrightRun {
  int first = 0;
  int last = 0;
  int middle() const { return (first + last) / 2; }
};

bool bright(std::uint32_t pixel) {
  const std::uint32_t r = pixel >> 24;
  const std::uint32_t g = (pixel >> 16) & 0xFF;
  const std::uint32_t b = (pixel >> 8) & 0xFF;
  return r + g + b > 3 * 100;
}

// Along x (columns of [y0, y1)) or along y (rows of [x0, x1)); runs apart
// by at least `gap` empty lines.
std::vector<BrightRun> bright_runs(const RgbaImage& shot, bool along_x, int from, int to, int across0, int across1, int gap) {
  std::vector<BrightRun> runs;
  int empty = gap;
  for (int i = from; i < to; ++i) {
    bool lit = false;
    for (int j = across0; j < across1 && !lit; ++j) {
      const auto x = static_cast<std::uint32_t>(along_x ? i : j);
      const auto y = static_cast<std::uint32_t>(along_x ? j : i);
      lit = x < shot.width && y < shot.height && bright(shot.pixel(x, y));
    }
    if (!lit) {
      ++empty;
      continue;
    }
    if (empty >= gap || runs.empty())
      runs.push_back(BrightRun{i, i});
    else
      runs.back().last = i;
    empty = 0;
  }
  return runs;
}

TEST(XvfbDesktop, TheViewMenusReplayWindowHoldsTheCanvas) {
  Program program("presentation-view-replay");
  ASSERT_TRUE(program.start());
  const auto frame =
      program.session->wait_for_geometry(program.window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  const json::Value canvas = program.wait_panel("canvas", [](const json::Value& e) { return e["bounds"].is_object(); });
  ASSERT_TRUE(canvas["bounds"].is_object()) << canvas.dump();
  // The document's pixels, as a digest.
  const auto snapshot = [&] {
    const json::Value shot = program.call("canvas.snapshot", json::Value::object());
    auto digest = snapshot_pixel_digest(shot, program.folder / "snapshot.png");
    return digest.ok() ? *digest : std::string();
  };
  // A drag across the canvas's lower part, which the replay window leaves
  // uncovered (it opens at (60, 60), 900 × 680).
  const json::Value& bounds = canvas["bounds"];
  const int left = frame->x + static_cast<int>(bounds["x"].get<double>());
  const int bottom = frame->y + static_cast<int>(bounds["y"].get<double>() + bounds["height"].get<double>());
  ASSERT_GT(bottom - frame->y, 760 + 40) << canvas.dump();
  const auto drag_and_sync = [&](int y) {
    ASSERT_TRUE(program.session->drag({left + 250, y}, {left + 450, y + 10}, 10).ok());
    // Served after the frame that took the drag.
    program.call("canvas.info", json::Value::object());
  };
  const int drag_y = frame->y + 770;
  const std::string blank = snapshot();
  drag_and_sync(drag_y);
  const std::string painted = snapshot();
  ASSERT_NE(painted, blank) << "the drag does not paint";
  program.call("layer.fill_color", json::Value{{"color", "#cc9933"}});
  const std::string filled = snapshot();

  // "View", three words after "File" (the first right of the mark, which
  // ends before x = 40), then its sixth row.
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  auto before = program.session->screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  const std::vector<BrightRun> words =
      bright_runs(*before, true, frame->x + 30, frame->x + 420, frame->y + 10, frame->y + 30, 7);
  std::size_t file = 0;
  while (file < words.size() && words[file].first < frame->x + 40) ++file;
  ::testing::Message seen;
  for (const BrightRun& word : words) seen << " " << word.first << "-" << word.last;
  ASSERT_LT(file + 3, words.size()) << "menu bar words:" << seen;
  const BrightRun view = words[file + 3];
  ASSERT_TRUE(program.session->click({view.middle(), frame->y + 18}).ok());
  std::vector<BrightRun> rows;
  std::optional<RgbaImage> menu;
  (void)eventually([&] {
    auto shot = program.session->screenshot();
    if (!shot.ok()) return false;
    rows = bright_runs(*shot, false, frame->y + 38, frame->y + 420, view.first + 4, view.first + 160, 4);
    if (rows.size() < 7) return false;
    menu = std::move(shot).value();
    return true;
  });
  ASSERT_GE(rows.size(), 7u) << "no View menu";
  ASSERT_TRUE(write_png(program.folder / "view-menu.png", *menu).ok());
  ASSERT_TRUE(program.session->click({view.first + 60, rows[5].middle()}).ok());

  // The window's title bar, across where it opens (60, 60), right of where
  // the menu dropped.
  const auto title_bar_changed = [&](const RgbaImage& shot) {
    int differing = 0;
    for (int y = 64; y < 74; ++y)
      for (int x = 440; x < 940; ++x) {
        const auto px = static_cast<std::uint32_t>(frame->x + x);
        const auto py = static_cast<std::uint32_t>(frame->y + y);
        differing += shot.pixel(px, py) != before->pixel(px, py) ? 1 : 0;
      }
    return differing > 4000;
  };
  std::optional<RgbaImage> replay;
  const bool shown = eventually([&] {
    auto shot = program.session->screenshot();
    if (!shot.ok() || !title_bar_changed(*shot)) return false;
    replay = std::move(shot).value();
    return true;
  });
  ASSERT_TRUE(shown) << "no replay window";
  ASSERT_TRUE(write_png(program.folder / "replay-open.png", *replay).ok());

  // Under it, the same drag on the uncovered canvas paints nothing.
  drag_and_sync(drag_y);
  EXPECT_EQ(snapshot(), filled);
  program.shoot("drag-under-replay");
}

}  // namespace
}  // namespace tavelu::test
