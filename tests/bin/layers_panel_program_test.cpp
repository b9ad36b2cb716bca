// The Layers panel in the running program on a virtual X screen: a row
// dragged with the pointer onto another reorders the stack, the panel of a
// document with layers and a group shows every row, and a layer's eye
// hides it on the canvas.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// Where the panel's rows stand in the window with the default appearance
// and layout: the Layers tab of the lower right group (272 wide, 6 from the
// edge). The sections above the rows change height with what is inspected,
// so the first row is found on the screen: the light background of its
// pixel thumbnail (32 square, 34 from the row's left edge, 7 below its
// top). Layer rows are 45.5 high, group rows 34, each followed by a gap of
// 4 (rounded to 49 and 38).
constexpr int column_from_right = 6 + 272;
constexpr int thumbnail_from_left = 34;
constexpr int thumbnail_from_top = 7;
constexpr std::uint32_t thumbnail_background = 0xF8F8F8FFu;
constexpr int layer_row_pitch = 49;
constexpr int group_row_pitch = 38;
constexpr int row_pitch = layer_row_pitch;
// The eye's centre from the row's left edge: one spacing, half a control.
constexpr int eye_from_left = 4 + 13;

class Program {
 public:
  explicit Program(std::string_view name) : folder_(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start() { return start_attached_desktop(folder_, session_, window_); }
  // The program in the interface language of its settings, whose title it is.
  ::testing::AssertionResult start(std::string_view title) {
    auto started =
        start_attached_program({TAVELU_DESKTOP, "--config-dir", (folder_ / "C").string()}, folder_, session_, title);
    if (!started.ok()) return ::testing::AssertionFailure() << started.error();
    window_ = *started;
    return ::testing::AssertionSuccess();
  }

  json::Value call(const std::string& action, const std::string& args) {
    auto answer = call_attached(endpoint(), action, json::Value::parse(args));
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? std::move(answer).value() : json::Value();
  }

  std::vector<std::uint64_t> layer_ids() {
    std::vector<std::uint64_t> ids;
    const json::Value state = call("canvas.state", "{}");
    const json::Value* layers = &state;
    for (const char* key : {"result", "layers"}) {
      if (!layers->is_object() || !layers->contains(key)) return ids;
      layers = &(*layers)[key];
    }
    if (!layers->is_array()) return ids;
    for (const json::Value& layer : *layers)
      if (layer.is_object() && layer.contains("id")) ids.push_back(layer["id"].get<std::uint64_t>());
    return ids;
  }

  // The window's top of the first row, found on the screen; 0 when none.
  int first_row_top() {
    const auto frame = session_->geometry(window_);
    auto shot = session_->screenshot();
    if (!frame || !shot.ok()) return 0;
    const int x = frame->x + frame->width - column_from_right + thumbnail_from_left + 5;
    for (int y = frame->y + 300; y < frame->y + frame->height; ++y)
      if (shot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) == thumbnail_background)
        return y - frame->y - thumbnail_from_top;
    return 0;
  }

  // The screen point of row `row`'s centre (0 is the top row; all layer rows).
  windowing::ScreenPoint row(int row, int offset = 0) {
    const auto frame = session_->geometry(window_);
    EXPECT_TRUE(frame.has_value());
    if (top_ == 0) top_ = first_row_top();
    return windowing::ScreenPoint{frame->x + frame->width - column_from_right + 100,
                                  frame->y + top_ + 22 + row * row_pitch + offset};
  }

  // The screen point of the eye of layer row `row` (all rows above it are
  // layer rows).
  windowing::ScreenPoint eye(int row) {
    const auto frame = session_->geometry(window_);
    EXPECT_TRUE(frame.has_value());
    if (top_ == 0) top_ = first_row_top();
    return windowing::ScreenPoint{frame->x + frame->width - column_from_right + eye_from_left,
                                  frame->y + top_ + 22 + row * row_pitch};
  }

  // The window's frame on the screen.
  XWindowGeometry frame() { return session_->geometry(window_).value_or(XWindowGeometry{}); }

  // Waits for the window to show the document's latest state: frames drawn
  // after it.
  void settle() { EXPECT_TRUE(frames_passed(endpoint()).ok()); }

  XvfbSession& session() { return *session_; }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path endpoint() const { return folder_ / "C" / "session.json"; }

  fs::path folder_;
  std::optional<XvfbSession> session_;
  std::uint64_t window_ = 0;
  int top_ = 0;
};

TEST(XvfbDesktop, ALayerRowDraggedOntoAnotherReordersTheStack) {
  Program program("layers-drag");
  ASSERT_TRUE(program.start());
  for (int i = 0; i < 3; ++i) program.call("layer.add", "{}");
  const std::vector<std::uint64_t> before = program.layer_ids();
  ASSERT_EQ(before.size(), 4u);
  program.settle();
  // The top row (the topmost layer) into the lower half of the third row.
  ASSERT_TRUE(program.session().drag(program.row(0), program.row(2, 8), 12).ok());
  std::vector<std::uint64_t> after;
  eventually(
      [&] {
        after = program.layer_ids();
        return after != before;
      },
      100ms);
  auto shot = program.session().screenshot();
  if (shot.ok()) (void)write_png(program.folder() / "after-drag.png", *shot);
  EXPECT_EQ(after, (std::vector<std::uint64_t>{before[0], before[3], before[1], before[2]}));
}

TEST(XvfbDesktop, TheLayersPanelShowsEveryRowOfLayersAndAGroup) {
  Program program("layers-rows");
  ASSERT_TRUE(program.start());
  for (int i = 0; i < 3; ++i) program.call("layer.add", "{}");
  const std::vector<std::uint64_t> ids = program.layer_ids();
  ASSERT_EQ(ids.size(), 4u);
  program.call("layer.rename", "{\"layer_id\":" + std::to_string(ids[3]) + ",\"name\":\"Ink\"}");
  program.call("group.create", "{\"name\":\"Face\",\"members\":[{\"kind\":\"layer\",\"id\":" + std::to_string(ids[1]) +
                                   "},{\"kind\":\"layer\",\"id\":" + std::to_string(ids[2]) + "}]}");
  // The Layers group alone in its column: room for every row under the
  // toolbar and the inspector.
  program.call("window.command", R"({"panel":"navigator","operation":"hide"})");
  program.settle();
  auto shot = program.session().screenshot();
  ASSERT_TRUE(shot.ok()) << shot.error();
  ASSERT_TRUE(write_png(program.folder() / "layers-panel.png", *shot).ok());
  // Top first: Ink, the group, its two layers, the bottom layer; each with
  // its name's pixels left of the column's middle, nothing below the last.
  const auto frame = program.frame();
  const int left = frame.x + frame.width - column_from_right;
  std::vector<int> centres;
  const int first = program.first_row_top();
  ASSERT_GT(first, 0) << "no row on the screen";
  int top = frame.y + first;
  for (const bool group : {false, true, false, false, false}) {
    const int height = group ? 34 : 45;
    centres.push_back(top + height / 2);
    top += group ? group_row_pitch : layer_row_pitch;
  }
  const auto text_in_row = [&](int centre_y) {
    const std::uint32_t background = shot->pixel(static_cast<std::uint32_t>(left + 250), static_cast<std::uint32_t>(centre_y));
    int differing = 0;
    for (int y = centre_y - 6; y <= centre_y + 6; ++y)
      for (int x = left + 40; x < left + 150; ++x)
        if (shot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != background) ++differing;
    return differing;
  };
  for (std::size_t row = 0; row < centres.size(); ++row) EXPECT_GT(text_in_row(centres[row]), 10) << "row " << row;
  EXPECT_EQ(text_in_row(top + 30), 0);
}

// In the Korean and the Chinese interface, a layer named in Japanese
// beside one named the same with "?" for the character the interface's own
// glyphs lack: the two rows differ, the first drawn with its own glyph.
TEST(XvfbDesktop, ALayerNameInAnotherScriptIsDrawnWithItsOwnGlyphs) {
  struct Case {
    const char* language;
    const char* title;  // "Untitled — TaVeLu" in its language file
  };
  for (const Case c : {Case{"ko", "\uC81C\uBAA9 \uC5C6\uC74C \u2014 TaVeLu"}, Case{"zh-CN", "\u672A\u547D\u540D \u2014 TaVeLu"}}) {
    const char* language = c.language;
    SCOPED_TRACE(language);
    Program program(std::string("layers-any-script-") + language);
    fs::create_directories(program.folder() / "C");
    std::ofstream(program.folder() / "C" / "settings.json")
        << R"({"version":1,"ui":{"language":")" << language << R"("}})";
    ASSERT_TRUE(program.start(c.title));
    for (int i = 0; i < 2; ++i) program.call("layer.add", "{}");
    const std::vector<std::uint64_t> ids = program.layer_ids();
    ASSERT_EQ(ids.size(), 3u);
    // Bottom first: the rows under the active top one.
    program.call("layer.rename", "{\"layer_id\":" + std::to_string(ids[1]) + ",\"name\":\"背景の線画\"}");
    program.call("layer.rename", "{\"layer_id\":" + std::to_string(ids[0]) + ",\"name\":\"背景の?画\"}");
    program.settle();
    const windowing::ScreenPoint first = program.row(1);
    const windowing::ScreenPoint second = program.row(2);
    const int left = program.frame().x + program.frame().width - column_from_right;
    // New glyphs are baked beside the frames: the rows are read until the
    // name's own glyph shows or the patience runs out. The rows stand a
    // fractional pitch apart: the least difference over a pixel up or down.
    int least = -1;
    eventually([&] {
      auto shot = program.session().screenshot();
      if (!shot.ok()) return false;
      if (!write_png(program.folder() / "names.png", *shot).ok()) return false;
      least = -1;
      for (int shift = -1; shift <= 1; ++shift) {
        int differing = 0;
        for (int dy = -7; dy <= 7; ++dy)
          for (int x = left + 40; x < left + 200; ++x)
            if (shot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(first.y + dy)) !=
                shot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(second.y + shift + dy)))
              ++differing;
        if (least < 0 || differing < least) least = differing;
      }
      return least > 10;
    });
    EXPECT_GT(least, 10);
  }
}

TEST(XvfbDesktop, ALayersEyeHidesItOnTheCanvas) {
  Program program("layers-eye");
  ASSERT_TRUE(program.start());
  program.settle();
  const auto frame = program.frame();
  // The canvas area: left of the right column, under the tool rows.
  const auto canvas_pixels = [&](const RgbaImage& shot) {
    std::vector<std::uint32_t> pixels;
    for (int y = frame.y + 200; y < frame.y + 800; y += 2)
      for (int x = frame.x + 20; x < frame.x + frame.width - 340; x += 2)
        pixels.push_back(shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    return pixels;
  };
  // The pointer off the canvas, where the brush outline would follow it.
  ASSERT_TRUE(program.session().step({"mousemove", std::to_string(frame.x + 400), std::to_string(frame.y + 60)}).ok());
  program.settle();
  auto blank = program.session().screenshot();
  ASSERT_TRUE(blank.ok()) << blank.error();
  // Found while the thumbnail is still blank.
  const windowing::ScreenPoint eye = program.eye(0);
  program.call("canvas.stroke", R"({"points":[{"x":40,"y":40},{"x":600,"y":400},{"x":900,"y":100}]})");
  program.settle();
  auto painted = program.session().screenshot();
  ASSERT_TRUE(painted.ok());
  ASSERT_TRUE(write_png(program.folder() / "before-eye.png", *painted).ok());
  ASSERT_NE(canvas_pixels(*painted), canvas_pixels(*blank)) << "the stroke shows nowhere";

  ASSERT_TRUE(program.session().click(eye).ok());
  const bool hidden = eventually(
      [&] {
        const json::Value state = program.call("canvas.state", "{}");
        return state.is_object() && state["result"]["layers"][0]["visible"] == false;
      },
      100ms);
  ASSERT_TRUE(hidden) << "the eye did not hide the layer";
  // The pointer away from the panel, so that no tooltip covers the canvas.
  ASSERT_TRUE(program.session().step({"mousemove", std::to_string(frame.x + 400), std::to_string(frame.y + 60)}).ok());
  program.settle();
  auto after = program.session().screenshot();
  ASSERT_TRUE(after.ok());
  ASSERT_TRUE(write_png(program.folder() / "after-eye.png", *after).ok());
  EXPECT_EQ(canvas_pixels(*after), canvas_pixels(*blank));
}

}  // namespace
}  // namespace tavelu::test
