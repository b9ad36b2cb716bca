// The dock area in the running program on a virtual X screen: "window.list"
// through the attached console program names every panel (closed ones with
// an empty group and no tabs), a separator dragged with the pointer changes
// the split and the saved layout once the arrangement is quiet, and the
// default workspace shows every group.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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

const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The graphite theme's colour behind the panels.
constexpr std::uint32_t window_colour = 0x18171DFFu;

struct Program {
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  fs::path endpoint() const { return folder / "C" / "session.json"; }
  // The named layouts with the active one, saved beside settings.json.
  fs::path workspace() const { return folder / "C" / "workspace.json"; }

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  // The "actual" entries of window.list, by panel id.
  json::Value windows() {
    auto ran = platform::run_program({cli.string(), "call", "window.list", "{}", "--attach", endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << ran->output;
    const json::Value answer = json::Value::parse(ran->output, nullptr, false);
    json::Value by_id = json::Value::object();
    if (!answer.is_object() || !answer.contains("result") || !answer["result"].contains("actual")) return by_id;
    for (const json::Value& entry : answer["result"]["actual"])
      if (entry.is_object() && entry.contains("id")) by_id[entry["id"].get<std::string>()] = entry;
    return by_id;
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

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
    if (entry["open"] != true || !entry["header"].is_object()) continue;
    const json::Value& bar = entry["header"]["bar"];
    const double x = (bar["min"]["x"].get<double>() + bar["max"]["x"].get<double>()) / 2;
    const double y = (bar["min"]["y"].get<double>() + bar["max"]["y"].get<double>()) / 2;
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
  const double right = canvas["x"].get<double>() + canvas["width"].get<double>();
  const json::Value& layers = before["layers"]["bounds"];
  // The separator between the canvas and the right-hand column.
  const int separator_x = static_cast<int>((right + layers["x"].get<double>()) / 2);
  const int separator_y = static_cast<int>(canvas["y"].get<double>() + canvas["height"].get<double>() / 2);
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  const std::string saved_before = file_text(program.workspace());
  ASSERT_TRUE(program.session
                  ->drag({frame->x + separator_x, frame->y + separator_y},
                         {frame->x + separator_x - 120, frame->y + separator_y}, 12)
                  .ok());

  json::Value after;
  std::string saved_after;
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
  EXPECT_GT(after["layers"]["bounds"]["width"].get<double>(), layers["width"].get<double>() + 60);
  EXPECT_NE(saved_after, saved_before) << "the changed split was not saved";
}

}  // namespace
}  // namespace tavelu::test
