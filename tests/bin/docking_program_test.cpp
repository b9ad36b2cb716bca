// The dock area in the running program on a virtual X screen: "window.list"
// through the attached console program names every panel (closed ones with
// an empty group and no tabs), a separator dragged with the pointer changes
// the split and the saved layout once the arrangement is quiet, the
// default workspace shows every group, and the pointer resting on a group
// bar's button shows its hover text.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "reference_script.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test starts a Program in a folder of its own, waits for drawn frames, and then asks the
// running program for its panels through window.list. The rectangles that come back are relative
// to the main window, so a test adds the window's screen position from geometry() before it
// samples a screenshot or moves the pointer. For hover texts, hover_text_box finds what changed
// between two screenshots and ink_words cuts that box into words, which are compared with a
// reference script's measurements.
const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The graphite theme's colour behind the panels.
constexpr std::uint32_t window_colour = 0x18171DFFu;

// One run of the desktop program and the folder it works in. start() has to succeed before session
// is dereferenced or window is used, so the tests assert on it first.
struct Program {
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  fs::path endpoint() const { return folder / "C" / "session.json"; }
  // The named layouts with the active one, saved beside settings.json.
  fs::path workspace() const { return folder / "C" / "workspace.json"; }

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  // The "actual" entries of window.list, by panel id.
  json::Value windows() {
    // Every call launches a console process that attaches to the running program and captures its
    // output, so a caller that polls this should leave a pause between tries.
    auto ran = platform::run_program({cli.string(), "call", "window.list", "{}", "--attach", endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    // EXPECT is used because a fatal ASSERT can't return from a function with a result. The
    // explicit return below then keeps a failed run from being dereferenced; the caller gets a
    // null value, on which contains() is false.
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << ran->output;
    // Exceptions are turned off for the parse: malformed output gives a discarded value, which is
    // not an object, so the function answers an empty object.
    const json::Value answer = json::Value::parse(ran->output, nullptr, false);
    json::Value by_id = json::Value::object();
    if (!answer.is_object() || !answer.contains("result") || !answer["result"].contains("actual")) return by_id;
    for (const json::Value& entry : answer["result"]["actual"])
      if (entry.is_object() && entry.contains("id")) by_id[entry["id"].get<std::string>()] = entry;
    return by_id;
  }

  fs::path folder;
  // Empty until start() has run, as the virtual screen doesn't exist before that.
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

// A file that can't be opened reads as an empty string, so a layout file that first appears during
// a test counts as a change.
std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(XvfbDesktop, WindowListNamesEveryPanelAndTheDefaultWorkspaceShowsEveryGroup) {
  Program program("dock-windows");
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  const json::Value windows = program.windows();
  // The value is const, and looking up a missing key with [] on a const JSON object is undefined,
  // so contains() is asserted before a panel's fields are read.
  ASSERT_TRUE(windows.contains("canvas")) << windows.dump();
  EXPECT_EQ(windows["canvas"]["open"], true);
  EXPECT_EQ(windows["canvas"]["group"], json::Value::array({"canvas"}));
  ASSERT_TRUE(windows.contains("layers"));
  EXPECT_EQ(windows["layers"]["active"], true);
  EXPECT_EQ(windows["layers"]["tabs"], windows["layers"]["group"]);
  EXPECT_EQ(windows["layers"]["group"].front(), "layers");
  // The Nodes tab is not in the default workspace: closed, no group, no tabs.
  ASSERT_TRUE(windows.contains("compositing.nodes"));
  EXPECT_EQ(windows["compositing.nodes"]["open"], false);
  EXPECT_EQ(windows["compositing.nodes"]["group"], json::Value::array());
  EXPECT_EQ(windows["compositing.nodes"]["tabs"], json::Value::array());
  EXPECT_TRUE(windows["compositing.nodes"]["bounds"].is_null());

  // Every open group's header bar is drawn over the window's own colour.
  auto shot = program.session->screenshot();
  ASSERT_TRUE(shot.ok()) << shot.error();
  ASSERT_TRUE(write_png(program.folder / "workspace.png", *shot).ok());
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  int groups = 0;
  for (const auto& [id, entry] : windows.items()) {
    // Closed panels and entries without a header object have no bar to sample.
    if (entry["open"] != true || !entry["header"].is_object()) continue;
    const json::Value& bar = entry["header"]["bar"];
    const double x = (bar["min"]["x"].get<double>() + bar["max"]["x"].get<double>()) / 2;
    const double y = (bar["min"]["y"].get<double>() + bar["max"]["y"].get<double>()) / 2;
    // The bar's middle is in window coordinates and the screenshot in screen coordinates. With the
    // window at x 100 and a bar from 20 to 220, the middle is 120 and the sampled column 220.
    const std::uint32_t pixel =
        shot->pixel(static_cast<std::uint32_t>(frame->x + static_cast<int>(x)), static_cast<std::uint32_t>(frame->y + static_cast<int>(y)));
    EXPECT_NE(pixel, window_colour) << id;
    ++groups;
  }
  EXPECT_GE(groups, 4);
}

TEST(XvfbDesktop, ASeparatorDragChangesTheSplitAndTheSavedLayout) {
  Program program("dock-separator");
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  const json::Value before = program.windows();
  ASSERT_TRUE(before.contains("canvas") && before["canvas"]["bounds"].is_object()) << before.dump();
  const json::Value& canvas = before["canvas"]["bounds"];
  // The canvas's right edge and the left edge of the layers panel enclose the separator, and their
  // midpoint is where the drag grips it: edges at 900 and 906 give 903.
  const double right = canvas["x"].get<double>() + canvas["width"].get<double>();
  const json::Value& layers = before["layers"]["bounds"];
  // The separator between the canvas and the right-hand column.
  const int separator_x = static_cast<int>((right + layers["x"].get<double>()) / 2);
  const int separator_y = static_cast<int>(canvas["y"].get<double>() + canvas["height"].get<double>() / 2);
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  // Read before the drag, since this text is what the later saves are compared with.
  const std::string saved_before = file_text(program.workspace());
  ASSERT_TRUE(program.session
                  ->drag({frame->x + separator_x, frame->y + separator_y},
                         {frame->x + separator_x - 120, frame->y + separator_y}, 12)
                  .ok());

  // Both are declared outside the polling lambda so that the checks after it see, and can print,
  // the values of the last try.
  json::Value after;
  std::string saved_after;
  // The split and the file are polled together because the layout is saved only some time after
  // the drag. The pointer moves 120 pixels left but a change of more than 60 is enough: a canvas
  // 800 wide has to end below 740.
  eventually(
      [&] {
        after = program.windows();
        saved_after = file_text(program.workspace());
        return after.contains("canvas") && after["canvas"]["bounds"].is_object() &&
               after["canvas"]["bounds"]["width"].get<double>() < canvas["width"].get<double>() - 60 &&
               saved_after != saved_before;
      },
      200ms);
  ASSERT_TRUE(after.contains("canvas") && after["canvas"]["bounds"].is_object());
  EXPECT_LT(after["canvas"]["bounds"]["width"].get<double>(), canvas["width"].get<double>() - 60) << after.dump();
  // The width the canvas gives up has to reach the column on the other side of the separator.
  EXPECT_GT(after["layers"]["bounds"]["width"].get<double>(), layers["width"].get<double>() + 60);
  EXPECT_NE(saved_after, saved_before) << "the changed split was not saved";
}

// The box of what appeared on `shot` since `quiet` inside the window,
// outside `bar`, near `pointer`: a hover text's window, once one shows.
std::optional<ScreenBox> hover_text_box(const RgbaImage& quiet, const RgbaImage& shot, const XWindowGeometry& frame,
                                        const ScreenBox& bar, int pointer_x, int pointer_y) {
  // The search is clipped to the window and to 120 pixels above and below the pointer and 360 to
  // each side. Pixels inside the bar are skipped, so a button that changes its look under the
  // pointer isn't taken for the text.
  ScreenBox box;
  for (int y = std::max(frame.y, pointer_y - 120); y < std::min(frame.y + frame.height, pointer_y + 120); ++y)
    for (int x = std::max(frame.x, pointer_x - 360); x < std::min(frame.x + frame.width, pointer_x + 360); ++x)
      if (!bar.contains(x, y) && quiet.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
                                     shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
        box.include(x, y);
  // A change of the wrong size is no hover text: a few stray pixels are too small, and a repainted
  // panel is taller than 60.
  if (box.width < 40 || box.height < 10 || box.height > 60) return std::nullopt;
  return box;
}

// The runs of columns inside `box` (its frame left out) that hold ink:
// pixels far from the box's own most common colour. Runs closer than
// `split` are one word.
std::vector<std::pair<int, int>> ink_words(const RgbaImage& shot, const ScreenBox& box, double split) {
  // The most frequent colour inside the box is taken as its ground. On a tie the lowest colour
  // value wins, because the map is walked in ascending order and only a larger count replaces the
  // current one.
  std::map<std::uint32_t, int> counts;
  for (int y = box.y + 2; y < box.bottom() - 2; ++y)
    for (int x = box.x + 2; x < box.right() - 2; ++x)
      ++counts[shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))];
  std::uint32_t ground = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      ground = colour;
      most = count;
    }
  // Compares blue, green and red in turn and leaves out the lowest byte, alpha. One channel
  // differing by more than 48 is enough, so faint smoothing at the edges of letters is not ink.
  const auto far = [ground](std::uint32_t pixel) {
    for (int shift = 8; shift < 32; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF);
      const int b = static_cast<int>((ground >> shift) & 0xFF);
      if (std::abs(a - b) > 48) return true;
    }
    return false;
  };
  // Each pair is half open: the first ink column and the column after the last one.
  std::vector<std::pair<int, int>> words;
  for (int x = box.x + 2; x < box.right() - 2; ++x) {
    bool ink = false;
    for (int y = box.y + 2; y < box.bottom() - 2 && !ink; ++y)
      ink = far(shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    if (!ink) continue;
    // With a split of 3, ink in columns 10, 11 and 15 is one word (10, 16), as 15 - 12 is 3; ink
    // at 16 instead would start a second word.
    if (!words.empty() && x - words.back().second <= split)
      words.back().second = x + 1;
    else
      words.emplace_back(x, x + 1);
  }
  return words;
}

TEST(XvfbDesktop, APointerRestingOnAGroupBarButtonShowsItsHoverText) {
  Program program("dock-hover-texts");
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  const json::Value windows = program.windows();
  ASSERT_TRUE(windows.contains("layers") && windows["layers"]["header"].is_object()) << windows.dump();
  const json::Value& header = windows["layers"]["header"];
  // Turns a window rectangle into a screen box, rounded outward with 2 pixels added on each side.
  // With the window at x 0, 10.4 to 30.2 becomes 8 to 33, so the bar's blurred edges stay inside
  // the excluded area.
  const auto screen_box = [&](const json::Value& rect) {
    return ScreenBox::spanning(frame->x + static_cast<int>(std::floor(rect["min"]["x"].get<double>())) - 2,
                               frame->y + static_cast<int>(std::floor(rect["min"]["y"].get<double>())) - 2,
                               frame->x + static_cast<int>(std::ceil(rect["max"]["x"].get<double>())) + 2,
                               frame->y + static_cast<int>(std::ceil(rect["max"]["y"].get<double>())) + 2);
  };
  const ScreenBox bar = screen_box(header["bar"]);
  // The pointer off the window: nothing is hovered.
  const std::vector<std::string> away = {"mousemove", "1910", "1190"};
  ASSERT_TRUE(program.session->step(away).ok());
  // The one baseline for both buttons, taken with nothing hovered; each case must therefore bring
  // the window back to this state before the next begins.
  auto quiet = settled_screenshot(*program.session);
  ASSERT_TRUE(quiet.ok()) << quiet.error();

  struct Case {
    const char* button;
    const char* text;
  };
  for (const Case& c : {Case{"maximize", "Maximize Window"}, Case{"close", "Hide Panel Group"}}) {
    SCOPED_TRACE(c.text);
    const ScreenBox button = screen_box(header[c.button]);
    const int x = button.x + button.width / 2;
    const int y = button.y + button.height / 2;
    ASSERT_TRUE(program.session->step({"mousemove", std::to_string(x), std::to_string(y)}).ok());
    // Only screenshots from here on: the frame that shows the text is the
    // one the resting pointer asks the window for.
    auto shot = settled_screenshot_when(
        *program.session, [&](const RgbaImage& image) { return hover_text_box(*quiet, image, *frame, bar, x, y).has_value(); });
    ASSERT_TRUE(shot.ok()) << shot.error();
    ASSERT_TRUE(write_png(program.folder / (std::string(c.button) + "-hover.png"), *shot).ok());
    // The wait's predicate only answers whether a box exists, so the box is measured again on the
    // screenshot that was returned.
    const std::optional<ScreenBox> box = hover_text_box(*quiet, *shot, *frame, bar, x, y);
    ASSERT_TRUE(box.has_value());
    // The script answers one JSON line holding the words' column ranges and the split. The same
    // split is handed to ink_words, so both sides join letters into words by the same rule.
    const auto reference =
        tavelu::testing::reference_json_lines("tests/bin/text_ink.py 13 '" + std::string(c.text) + "'");
    ASSERT_EQ(reference.size(), 1u);
    const json::Value& expected = reference.front()["words"];
    const std::vector<std::pair<int, int>> words = ink_words(*shot, *box, reference.front()["split"].get<double>());
    // The counts must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(words.size(), expected.size()) << "box at " << box->x << "," << box->y << " " << box->width << "x"
                                             << box->height;
    // Columns are taken relative to the first word, so it doesn't matter where the text's window
    // opened. Words at 512 to 560 and 566 to 610 compare as 0 to 48 and 54 to 98, each end within
    // 2 pixels.
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_NEAR(words[i].first - words.front().first, expected[i][0].get<double>(), 2.0) << "word " << i;
      EXPECT_NEAR(words[i].second - words.front().first, expected[i][1].get<double>(), 2.0) << "word " << i;
    }
    // Gone once the pointer leaves.
    ASSERT_TRUE(program.session->step(away).ok());
    // Waiting for the text to go keeps it from being found again as the next button's hover text.
    auto left = settled_screenshot_when(*program.session, [&](const RgbaImage& image) {
      return !hover_text_box(*quiet, image, *frame, bar, x, y).has_value();
    });
    ASSERT_TRUE(left.ok()) << left.error();
  }
}

}  // namespace
}  // namespace tavelu::test
