// The Layers panel's name field and toolbar in the running program on a
// virtual X screen: a name typed past the field's length keeps its last
// character whole and the painting still saves; a rename typed as Liquify
// opens waits and applies after Cancel; the toolbar keeps its layer
// actions and its count in the default column.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The Layers tab's column in the default layout: 272 wide, 6 from the
// window's right edge.
constexpr int column_from_right = 6 + 272;

struct Area {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Desktop {
 public:
  explicit Desktop(std::string_view name) : folder_(desktop_test_folder(folders, name)) {}
  ::testing::AssertionResult start() { return start_attached_desktop(folder_, session_, window_); }

  json::Value call(const std::string& action, const json::Value& args) {
    auto answer = call_attached(folder_ / "C" / "session.json", action, args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? std::move(answer).value() : json::Value();
  }
  json::Value layers() { return call("canvas.state", json::Value::object())["result"]["layers"]; }
  XWindowGeometry frame() { return session_->geometry(window_).value_or(XWindowGeometry{}); }
  // The Layers column below its tab strip, down to the window's bottom.
  Area column() {
    const XWindowGeometry f = frame();
    return Area{f.x + f.width - column_from_right, f.y + 320, f.x + f.width - 6, f.y + f.height - 40};
  }
  RgbaImage shot(const std::string& name = {}) {
    auto taken = session_->screenshot();
    EXPECT_TRUE(taken.ok()) << (taken.ok() ? "" : taken.error());
    if (!taken.ok()) return {};
    if (!name.empty()) (void)write_png(folder_ / (name + ".png"), *taken);
    return std::move(taken).value();
  }
  // Waits until some pixel of `area` differs from `before`; the screen then.
  std::optional<RgbaImage> changed(const RgbaImage& before, Area area) {
    RgbaImage now;
    if (!eventually([&] {
          now = shot();
          return now.width == before.width && now.height == before.height && differs(before, now, area);
        }))
      return std::nullopt;
    return now;
  }
  // Waits until `accept` holds for the document's layers.
  json::Value layers_when(const std::function<bool(const json::Value&)>& accept) {
    json::Value seen;
    eventually([&] {
      seen = layers();
      return accept(seen);
    });
    return seen;
  }
  static bool differs(const RgbaImage& a, const RgbaImage& b, Area area) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (a.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
            b.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
          return true;
    return false;
  }
  // The smallest area holding every pixel that differs.
  static std::optional<Area> difference(const RgbaImage& a, const RgbaImage& b) {
    Area box{static_cast<int>(a.width), static_cast<int>(a.height), -1, -1};
    for (std::uint32_t y = 0; y < a.height; ++y)
      for (std::uint32_t x = 0; x < a.width; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          box.left = std::min(box.left, static_cast<int>(x));
          box.top = std::min(box.top, static_cast<int>(y));
          box.right = std::max(box.right, static_cast<int>(x) + 1);
          box.bottom = std::max(box.bottom, static_cast<int>(y) + 1);
        }
    if (box.right < 0) return std::nullopt;
    return box;
  }
  // The screen once two shots in a row agree.
  RgbaImage settled() {
    auto taken = settled_screenshot(*session_);
    EXPECT_TRUE(taken.ok()) << (taken.ok() ? "" : taken.error());
    return taken.ok() ? std::move(taken).value() : RgbaImage{};
  }
  // Asks for the name field; true once it shows the keyboard is there.
  bool focus_name_field() {
    const RgbaImage before = settled();
    call("layer.rename.focus", json::Value::object());
    return changed(before, column()).has_value();
  }
  // Ctrl+A in the focused field, held until the field shows the name
  // selected (the field takes the keyboard with its cursor after the name).
  bool select_name() {
    const RgbaImage before = settled();
    if (!session_->xdotool({"keydown", "ctrl", "keydown", "a"}).ok()) return false;
    const bool shown = changed(before, column()).has_value();
    return session_->xdotool({"keyup", "a", "keyup", "ctrl"}).ok() && shown;
  }
  // Enter, held until `accept` holds for the layers (a tap shorter than a
  // frame could pass unseen); the layers then.
  json::Value enter(const std::function<bool(const json::Value&)>& accept) {
    EXPECT_TRUE(session_->xdotool({"keydown", "Return"}).ok());
    json::Value seen = layers_when(accept);
    EXPECT_TRUE(session_->xdotool({"keyup", "Return"}).ok());
    return seen;
  }
  XvfbSession& session() { return *session_; }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
  std::optional<XvfbSession> session_;
  std::uint64_t window_ = 0;
};

std::string name_of(const json::Value& layers) {
  return layers.is_array() && !layers.empty() && layers[0].contains("name") ? layers[0]["name"].get<std::string>() : "";
}

// 119 letters typed and an accented one pasted with one more: the name
// keeps all 120 characters, and the painting is saved and edited after it
// as before.
TEST(XvfbDesktop, ANameTypedToTheFieldsLengthKeepsItsLastCharacter) {
  Desktop desktop("layers-long-name");
  ASSERT_TRUE(desktop.start());
  // The accented letter and one more come from the clipboard: xdotool
  // lends a key of the keymap to a letter the keymap lacks and takes it
  // back before the program has read it.
  const fs::path tail = desktop.folder() / "tail.txt";
  std::ofstream(tail) << "\xC3\xA9z";
  auto xclip = desktop.session().start_tool({"xclip", "-quiet", "-selection", "clipboard", "-i", tail.string()});
  ASSERT_TRUE(xclip.ok()) << xclip.error();
  ASSERT_TRUE(eventually([&] {
    auto held = desktop.session().run({"xclip", "-o", "-selection", "clipboard"});
    return held.ok() && *held == "\xC3\xA9z";
  }));
  ASSERT_TRUE(desktop.focus_name_field()) << "the name field never took the keyboard";
  ASSERT_TRUE(desktop.select_name());
  const std::string name = std::string(119, 'x') + "\xC3\xA9";
  ASSERT_TRUE(desktop.session().xdotool({"type", "--delay", "10", std::string(119, 'x')}).ok());
  const RgbaImage typed = desktop.settled();
  // Ctrl+V held until the field shows the paste (a tap could pass unseen).
  ASSERT_TRUE(desktop.session().xdotool({"keydown", "ctrl", "keydown", "v"}).ok());
  EXPECT_TRUE(desktop.changed(typed, desktop.column()).has_value());
  ASSERT_TRUE(desktop.session().xdotool({"keyup", "v", "keyup", "ctrl"}).ok());
  const json::Value layers = desktop.enter([](const json::Value& seen) { return name_of(seen) != "Layer 01"; });
  xclip->send_signal(SIGTERM);
  xclip->wait();
  desktop.shot("named");
  EXPECT_EQ(name_of(layers), name);

  const fs::path project = desktop.folder() / "long-name.tvl";
  const json::Value saved = desktop.call("document.save", json::Value{{"path", project.string()}});
  EXPECT_TRUE(fs::exists(project));
  EXPECT_FALSE(saved["result"].contains("warnings")) << saved.dump();
  EXPECT_TRUE(desktop.call("layer.add", json::Value::object()).contains("result"));
}

// Typed, then Liquify opens (a script asked for it) and takes the keyboard:
// the name waits in the field; after Cancel, Enter in the field renames.
TEST(XvfbDesktop, ARenameTypedAsLiquifyOpensAppliesAfterCancel) {
  Desktop desktop("layers-rename-liquify");
  ASSERT_TRUE(desktop.start());
  // The pointer rests on the status line, away from the canvas and the
  // window Liquify opens.
  const XWindowGeometry f = desktop.frame();
  ASSERT_TRUE(desktop.session().xdotool({"mousemove", std::to_string(f.x + 600), std::to_string(f.y + f.height - 6)}).ok());
  const std::uint64_t layer = desktop.layers()[0]["id"].get<std::uint64_t>();
  ASSERT_TRUE(desktop.focus_name_field()) << "the name field never took the keyboard";
  ASSERT_TRUE(desktop.select_name());
  const RgbaImage focused = desktop.shot();
  ASSERT_TRUE(desktop.session().xdotool({"type", "--delay", "30", "Ink"}).ok());
  const std::optional<RgbaImage> typed = desktop.changed(focused, desktop.column());
  ASSERT_TRUE(typed.has_value()) << "the typed name never showed";

  desktop.call("canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({layer})}});
  const std::optional<RgbaImage> opened =
      desktop.changed(*typed, Area{f.x + f.width / 2, f.y + 60, f.x + f.width, f.y + f.height});
  ASSERT_TRUE(opened.has_value()) << "no Liquify window";
  // The window has drawn itself whole once it stops changing.
  const RgbaImage settled = desktop.settled();
  (void)write_png(desktop.folder() / "liquify-open.png", settled);
  // An unnamed layer reads as its display name.
  EXPECT_EQ(name_of(desktop.layers()), "Layer 01") << "renamed while Liquify held the canvas";

  // Cancel: the last button but one of the window's bottom row (the
  // history buttons, Reset, Cancel, Apply), a run of 20 pixels or more
  // unlike the row's commonest colour.
  const std::optional<Area> window = Desktop::difference(*typed, settled);
  ASSERT_TRUE(window.has_value());
  const int margin = 8 + 1;
  const int row = window->bottom - margin - 13;
  std::map<std::uint32_t, int> counts;
  for (int x = window->left; x < window->right; ++x) ++counts[settled.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row))];
  const std::uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::vector<std::pair<int, int>> buttons;
  int begin = -1;
  for (int x = window->left + 2; x < window->right - 2; ++x) {
    const bool differs = settled.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row)) != background;
    if (differs && begin < 0) begin = x;
    if (!differs && begin >= 0) {
      if (x - begin >= 20) buttons.emplace_back(begin, x);
      begin = -1;
    }
  }
  ASSERT_GE(buttons.size(), 2u) << "no button row";
  const std::pair<int, int> cancel = buttons[buttons.size() - 2];
  ASSERT_TRUE(click_at(desktop.session(), (cancel.first + cancel.second) / 2, row).ok());
  ASSERT_TRUE(desktop.changed(settled, *window).has_value());
  RgbaImage after;
  EXPECT_TRUE(eventually([&] {
    after = desktop.shot();
    return !Desktop::differs(*typed, after, Area{window->left, window->top, window->right, window->top + 30});
  })) << "the Liquify window stayed";
  (void)write_png(desktop.folder() / "liquify-closed.png", after);
  EXPECT_EQ(name_of(desktop.layers()), "Layer 01");

  ASSERT_TRUE(desktop.focus_name_field());
  const json::Value layers = desktop.enter([](const json::Value& seen) { return name_of(seen) == "Ink"; });
  desktop.shot("renamed");
  EXPECT_EQ(name_of(layers), "Ink");
}

// A double click on the layer's row asks for its name field: the cursor
// stands after the name, nothing selected, so a typed "Z" is added to it.
TEST(XvfbDesktop, ADoubleClickedRowsNameFieldTakesTypingAfterTheName) {
  Desktop desktop("layers-rename-append");
  ASSERT_TRUE(desktop.start());
  const Area column = desktop.column();
  // The row: found by its thumbnail's light background (34 from the row's
  // left edge, 7 below its top); its name lies right of the thumbnail.
  std::optional<windowing::ScreenPoint> name;
  ASSERT_TRUE(eventually([&] {
    const RgbaImage shot = desktop.shot();
    for (int y = column.top; y < column.bottom; ++y)
      if (shot.pixel(static_cast<std::uint32_t>(column.left + 39), static_cast<std::uint32_t>(y)) == 0xF8F8F8FFu) {
        name = windowing::ScreenPoint{column.left + 110, y - 7 + 15};
        return true;
      }
    return false;
  })) << "no layer row on the screen";
  ASSERT_TRUE(desktop.session().step({"mousemove", std::to_string(name->x), std::to_string(name->y)}).ok());
  const RgbaImage before = desktop.settled();
  ASSERT_TRUE(desktop.session().step({"click", "--repeat", "2", "--delay", "60", "1"}).ok());
  ASSERT_TRUE(desktop.changed(before, Area{column.left, column.top, column.right, name->y - 40}).has_value())
      << "the name field never took the keyboard";
  ASSERT_TRUE(desktop.session().xdotool({"type", "--delay", "30", "Z"}).ok());
  const json::Value layers = desktop.enter([](const json::Value& seen) { return name_of(seen) != "Layer 01"; });
  desktop.shot("appended");
  EXPECT_EQ(name_of(layers), "Layer 01Z");
}

// Along the toolbar's middle, in the default column: the runs of pixels
// that are not the panel's background. The layer actions ("···") are a
// whole button, and the count's glyphs follow it inside the column.
TEST(XvfbDesktop, TheToolbarKeepsItsLayerActionsAndCountInTheDefaultColumn) {
  Desktop desktop("layers-toolbar");
  ASSERT_TRUE(desktop.start());
  for (int i = 0; i < 12; ++i) desktop.call("layer.add", json::Value::object());
  const Area column = desktop.column();
  struct Run {
    int left, right;
  };
  // Ink: what differs from the panel's surface `above` the line.
  const auto runs_at = [&](const RgbaImage& shot, int y, int above) {
    std::vector<Run> runs;
    for (int x = column.left; x < column.right; ++x) {
      const bool ink = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
                       shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(above));
      if (ink && (runs.empty() || runs.back().right != x)) {
        runs.push_back(Run{x, x + 1});
      } else if (ink) {
        runs.back().right = x + 1;
      }
    }
    return runs;
  };
  const auto wide = [](const Run& run) { return run.right - run.left >= 18; };
  // The toolbar's top: the first line under the tab strip that crosses
  // five buttons; its middle is half a control lower.
  const auto toolbar_top = [&](const RgbaImage& shot) {
    for (int y = column.top + 4; y < column.top + 120; ++y) {
      const std::vector<Run> runs = runs_at(shot, y, y - 3);
      if (std::count_if(runs.begin(), runs.end(), wide) >= 5) return y;
    }
    return 0;
  };
  // After the last button ("···"), the count's glyphs ("13 / 16"), inside:
  // on the toolbar's first line or, short of room, on a line below it.
  const auto count_after_last_button = [&](const RgbaImage& shot) {
    const int top = toolbar_top(shot);
    if (top == 0) return false;
    for (const int line : {0, 30}) {
      const std::vector<Run> runs = runs_at(shot, top + line + 13, top + line - 3);
      const auto last_button = std::find_if(runs.rbegin(), runs.rend(), wide);
      if (last_button != runs.rend() && std::distance(runs.rbegin(), last_button) >= 4 &&
          runs.back().right <= column.right - 2)
        return true;
    }
    return false;
  };
  RgbaImage shot;
  eventually([&] {
    shot = desktop.shot();
    return count_after_last_button(shot);
  });
  (void)write_png(desktop.folder() / "toolbar.png", shot);
  EXPECT_GT(toolbar_top(shot), 0) << "no toolbar";
  EXPECT_TRUE(count_after_last_button(shot));
}

}  // namespace
}  // namespace tavelu::test
