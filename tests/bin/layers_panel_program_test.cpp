// The Layers panel in the running program on a virtual X screen: a row
// dragged with the pointer onto another reorders the stack, and the panel
// of a document with twelve layers and two groups shows every row.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path desktop = TAVELU_DESKTOP;
const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// Where the panel's rows stand in the window with the default appearance
// and layout: the Layers tab of the lower right group (272 wide, 6 from the
// edge), its body from 350 down: 8 points of padding, the search field (24)
// and one item gap (4); then rows of 26 with 4 between them.
constexpr int column_from_right = 6 + 272;
constexpr int first_row_centre = 350 + 8 + 24 + 4 + 13;
constexpr int row_pitch = 30;

class Program {
 public:
  explicit Program(std::string_view name) : folder_(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start() {
    auto started = XvfbSession::start({desktop.string(), "--config-dir", (folder_ / "C").string()}, folder_);
    if (!started.ok()) return ::testing::AssertionFailure() << started.error();
    session_.emplace(std::move(*started));
    const auto window = session_->wait_for_window("Untitled — TaVeLu", 30s);
    if (!window) return ::testing::AssertionFailure() << "no window";
    window_ = *window;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(endpoint()) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    if (!fs::exists(endpoint())) return ::testing::AssertionFailure() << "no session file";
    return ::testing::AssertionSuccess();
  }

  json::Value call(const std::string& action, const std::string& args) {
    auto ran = platform::run_program({cli.string(), "call", action, args, "--attach", endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << action << ": " << ran->output;
    return json::Value::parse(ran->output, nullptr, false);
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

  // The screen point of row `row`'s centre (0 is the top row).
  windowing::ScreenPoint row(int row, int offset = 0) {
    const auto frame = session_->geometry(window_);
    EXPECT_TRUE(frame.has_value());
    return windowing::ScreenPoint{frame->x + frame->width - column_from_right + 100,
                                  frame->y + first_row_centre + row * row_pitch + offset};
  }

  // Waits for the window to show the document's latest state.
  void settle() { std::this_thread::sleep_for(300ms); }

  XvfbSession& session() { return *session_; }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path endpoint() const { return folder_ / "C" / "session.json"; }

  fs::path folder_;
  std::optional<XvfbSession> session_;
  std::uint64_t window_ = 0;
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
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    after = program.layer_ids();
    if (after != before) break;
    std::this_thread::sleep_for(100ms);
  }
  auto shot = program.session().screenshot();
  if (shot.ok()) (void)write_png(program.folder() / "after-drag.png", *shot);
  EXPECT_EQ(after, (std::vector<std::uint64_t>{before[0], before[3], before[1], before[2]}));
}

TEST(XvfbDesktop, TheLayersPanelShowsEveryRowOfTwelveLayersInTwoGroups) {
  Program program("layers-rows");
  ASSERT_TRUE(program.start());
  for (int i = 0; i < 11; ++i) program.call("layer.add", "{}");
  const std::vector<std::uint64_t> ids = program.layer_ids();
  ASSERT_EQ(ids.size(), 12u);
  program.call("layer.rename", "{\"layer_id\":" + std::to_string(ids[11]) + ",\"name\":\"Ink\"}");
  program.call("group.create", "{\"name\":\"Face\",\"members\":[{\"kind\":\"layer\",\"id\":" + std::to_string(ids[2]) +
                                   "},{\"kind\":\"layer\",\"id\":" + std::to_string(ids[3]) + "}]}");
  program.call("group.create", "{\"name\":\"Background\",\"members\":[{\"kind\":\"layer\",\"id\":" +
                                   std::to_string(ids[0]) + "}]}");
  program.settle();
  auto shot = program.session().screenshot();
  ASSERT_TRUE(shot.ok()) << shot.error();
  ASSERT_TRUE(write_png(program.folder() / "layers-panel.png", *shot).ok());
  // Fourteen rows, each with its name's pixels left of the column's middle;
  // below the last one the panel is empty.
  const windowing::ScreenPoint past = program.row(15);
  const auto text_in_row = [&](windowing::ScreenPoint centre) {
    const std::uint32_t background = shot->pixel(static_cast<std::uint32_t>(centre.x + 140), static_cast<std::uint32_t>(centre.y - 10));
    int differing = 0;
    for (int y = centre.y - 6; y <= centre.y + 6; ++y)
      for (int x = centre.x - 90; x < centre.x + 20; ++x)
        if (shot->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != background) ++differing;
    return differing;
  };
  for (int row = 0; row < 14; ++row) EXPECT_GT(text_in_row(program.row(row)), 10) << "row " << row;
  EXPECT_EQ(text_in_row(past), 0);
}

}  // namespace
}  // namespace tavelu::test
