// Window commands, named layouts and a workspace capture in the running
// program on a virtual X screen, driven through the attached console
// program the way a script would: the Layers panel hidden and shown again,
// a named layout saved, the arrangement changed and the saved one switched
// back, a floated tab strip dropped back onto the canvas's strip, and a
// capture of the whole window written as a PNG of its size.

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

  // The action's "result", or null when the call failed.
  json::Value call(std::string_view action, const json::Value& args) {
    auto answer = call_attached(endpoint(), std::string(action), args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    if (!answer.ok() || !answer->is_object() || !answer->contains("result")) return nullptr;
    return (*answer)["result"];
  }

  json::Value window_list() { return call("window.list", json::Value::object()); }

  // The "actual" entry of a panel.
  json::Value panel(std::string_view id) {
    const json::Value list = window_list();
    if (list.is_object() && list.contains("actual"))
      for (const json::Value& entry : list["actual"])
        if (entry.is_object() && entry.value("id", "") == id) return entry;
    return nullptr;
  }

  // Polls until the panel's "open" is `open`; its last entry.
  json::Value wait_for_panel(std::string_view id, bool open) {
    json::Value entry;
    eventually(
        [&] {
          entry = panel(id);
          return entry.is_object() && entry["open"] == open;
        },
        50ms);
    return entry;
  }

  // Polls "workspaces.result" through workspace.layout.list until it is not queued.
  json::Value workspace_result() {
    json::Value result;
    eventually(
        [&] {
          result = call("workspace.layout.list", json::Value::object());
          return result.is_object() && result["last_result"].is_object() && result["last_result"]["status"] != "queued";
        },
        50ms);
    return result.is_object() ? result["last_result"] : json::Value();
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

TEST(XvfbDesktop, TheLayersPanelHidesAndShowsAndANamedLayoutComesBack) {
  Program program("window-commands");
  ASSERT_TRUE(program.start());
  ASSERT_EQ(program.wait_for_panel("layers", true)["open"], true);

  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "hide"}});
  const json::Value hidden = program.wait_for_panel("layers", false);
  EXPECT_EQ(hidden["open"], false) << hidden.dump();
  EXPECT_EQ(hidden["tabs"], json::Value::array());
  EXPECT_EQ(program.window_list()["last_result"]["status"], "applied");
  // Shown again, it joins the group of the navigator, whose place is kept.
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "show"}});
  const json::Value shown = program.wait_for_panel("layers", true);
  ASSERT_EQ(shown["open"], true);

  // Saved with the Layers panel open, then the panel hidden.
  program.call("workspace.layout.save", json::Value{{"name", "Painting"}});
  EXPECT_EQ(program.workspace_result(),
            (json::Value{{"status", "applied"}, {"operation", "save"}, {"name", "Painting"}}));
  program.call("window.command", json::Value{{"panel", "layers"}, {"operation", "hide"}});
  ASSERT_EQ(program.wait_for_panel("layers", false)["open"], false);

  program.call("workspace.layout.switch", json::Value{{"name", "Painting"}});
  EXPECT_EQ(program.workspace_result(),
            (json::Value{{"status", "applied"}, {"operation", "switch"}, {"name", "Painting"}}));
  const json::Value back = program.wait_for_panel("layers", true);
  EXPECT_EQ(back["open"], true) << back.dump();
  EXPECT_EQ(back["group"], shown["group"]);
}

TEST(XvfbDesktop, AFloatedStripDropsBackOntoTheStripUnderThePoint) {
  Program program("window-drop");
  ASSERT_TRUE(program.start());
  const json::Value docked = program.wait_for_panel("brush", true);
  ASSERT_EQ(docked["open"], true);

  // The brush's whole strip floats as one window.
  program.call("window.command", json::Value{{"panel", "brush"}, {"operation", "float"}, {"scope", "tabs"}});
  json::Value floating;
  eventually(
      [&] {
        floating = program.panel("brush");
        return floating.is_object() && floating["floating"] == true;
      },
      50ms);
  ASSERT_EQ(floating["floating"], true) << floating.dump();
  EXPECT_EQ(floating["group"], docked["tabs"]);

  // Dropped on the middle of the canvas's strip, it joins that strip.
  const json::Value canvas = program.panel("canvas");
  ASSERT_TRUE(canvas["bounds"].is_object()) << canvas.dump();
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  const json::Value& bounds = canvas["bounds"];
  const auto x = frame->x + static_cast<std::int64_t>(bounds["x"].get<double>() + bounds["width"].get<double>() / 2);
  const auto y = frame->y + static_cast<std::int64_t>(bounds["y"].get<double>() + bounds["height"].get<double>() / 2);
  program.call("window.drop", json::Value{{"panel", "brush"}, {"x", x}, {"y", y}});
  json::Value back;
  eventually(
      [&] {
        back = program.panel("brush");
        return back.is_object() && back["floating"] == false;
      },
      50ms);
  EXPECT_EQ(back["floating"], false) << back.dump() << program.window_list()["last_drop"].dump();
  // The canvas's strip holds its own tabs and the whole floated strip.
  EXPECT_EQ(back["tabs"].size(), canvas["tabs"].size() + docked["tabs"].size()) << back.dump();
  EXPECT_EQ(program.window_list()["last_drop"]["command"]["operation"], "tab");
}

TEST(XvfbDesktop, AWorkspaceCaptureIsAPngOfTheWindowsSize) {
  Program program("workspace-capture");
  ASSERT_TRUE(program.start());
  const fs::path shot = program.folder / "workspace shot.png";
  const json::Value queued = program.call("ui.capture", json::Value{{"path", shot.string()}});
  ASSERT_TRUE(queued.is_object() && queued.contains("request_id")) << queued.dump();

  json::Value last;
  eventually(
      [&] {
        last = program.window_list()["last_capture"];
        return last.is_object() && last["request_id"] == queued["request_id"] && last["status"] != "queued";
      },
      100ms);
  ASSERT_EQ(last["status"], "saved") << last.dump();
  ASSERT_TRUE(fs::exists(shot));

  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(last["width"], frame->width);
  EXPECT_EQ(last["height"], frame->height);
  auto check = platform::run_program({"pngcheck", "-v", shot.string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
  ASSERT_TRUE(check.ok());
  EXPECT_TRUE(check->status.success()) << check->output;
  const std::string size = std::to_string(frame->width) + " x " + std::to_string(frame->height) + " image";
  EXPECT_NE(check->output.find(size), std::string::npos) << check->output;
  auto picture = read_png(shot);
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(picture->width, static_cast<std::uint32_t>(frame->width));

  // A docked panel cannot be captured on its own.
  const json::Value refused =
      program.call("window.capture", json::Value{{"panel", "layers"}, {"path", (program.folder / "x.png").string()}});
  ASSERT_TRUE(refused.is_object() && refused.contains("request_id")) << refused.dump();
  json::Value failed;
  eventually(
      [&] {
        failed = program.window_list()["last_capture"];
        return failed.is_object() && failed["request_id"] == refused["request_id"] && failed["status"] != "queued";
      },
      50ms);
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_EQ(failed["error"], "Float the window before capturing it");
  EXPECT_FALSE(fs::exists(program.folder / "x.png"));

  // Floated, the panel's window is captured at its own size.
  program.call("window.command", json::Value{{"panel", "brush"}, {"operation", "float"}, {"x", frame->x + 300},
                                             {"y", frame->y + 200}, {"width", 320}, {"height", 380}});
  const fs::path window_shot = program.folder / "brush.png";
  const json::Value asked = program.call("window.capture", json::Value{{"panel", "brush"}, {"path", window_shot.string()}});
  json::Value floated;
  eventually(
      [&] {
        floated = program.window_list()["last_capture"];
        return floated.is_object() && floated["request_id"] == asked["request_id"] && floated["status"] != "queued";
      },
      100ms);
  ASSERT_EQ(floated["status"], "saved") << floated.dump();
  EXPECT_EQ(floated["width"], 320);
  EXPECT_EQ(floated["height"], 380);
  auto window_picture = read_png(window_shot);
  ASSERT_TRUE(window_picture.ok()) << window_picture.error();
  EXPECT_EQ(window_picture->width, 320u);
}

}  // namespace
}  // namespace tavelu::test
