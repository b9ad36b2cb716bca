// The settings window's rows in the desktop program on a virtual X screen:
// opened with default settings (its picture stays in the folder to be
// looked at), the Brush Tip Angle row found by its search, its number
// field dragged five points to the right, and Reset on the row; the brush
// follows each step, as the attached console program reads it. A drag on
// the Nudge Step and on the Minimum Brush Size each reach the session as
// one action in its event log, and Escape puts each back with one more.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::optional<double> tip_angle(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "brush.set", json::Value::object());
  if (!answer.ok() || !(*answer)["result"]["tip_angle"].is_number()) return std::nullopt;
  return (*answer)["result"]["tip_angle"].get<double>();
}

// The settings window in the middle of the work area: 1040 × 760 at most.
ScreenBox settings_box(const XWindowGeometry& frame) {
  const int width = std::min(frame.width - 48, 1040);
  const int height = std::min(frame.height - 64, 760);
  return ScreenBox{frame.x + (frame.width - width) / 2, frame.y + (frame.height - height) / 2, width, height};
}

// Ctrl+comma in the program's window `id`, focused first: the settled
// picture once `settings` shows something else than in `before`.
Result<RgbaImage, std::string> open_settings(const XvfbSession& session, const std::string& id, const RgbaImage& before,
                                             const ScreenBox& settings) {
  if (auto focused = session.step({"windowfocus", "--sync", id}); !focused.ok()) return fail("focus: " + focused.error());
  if (auto keyed = session.step({"key", "--window", id, "ctrl+comma"}); !keyed.ok())
    return fail("ctrl+comma: " + keyed.error());
  return settled_screenshot_when(session,
                                 [&](const RgbaImage& shot) { return changed_within(before, shot, settings); });
}

// A drag on a number field: the pointer over it, the button down, `dx`
// points to the right in one move, each step waited for until the field
// shows it; then the button up.
::testing::AssertionResult drag_field(const XvfbSession& session, const ScreenBox& field, int dx) {
  const int x = field.x + field.width / 2;
  const int y = field.y + field.height / 2;
  const std::vector<std::vector<std::string>> steps = {
      {"mousemove", std::to_string(x), std::to_string(y)},
      {"mousedown", "1"},
      {"mousemove", std::to_string(x + dx), std::to_string(y)}};
  for (const std::vector<std::string>& arguments : steps) {
    const auto shown = settled_screenshot(session);
    if (!shown.ok()) return ::testing::AssertionFailure() << shown.error();
    if (auto sent = session.step(arguments); !sent.ok()) return ::testing::AssertionFailure() << sent.error();
    const auto next =
        settled_screenshot_when(session, [&](const RgbaImage& shot) { return changed_within(*shown, shot, field); });
    if (!next.ok()) return ::testing::AssertionFailure() << arguments.front() << ": " << next.error();
  }
  if (auto up = session.step({"mouseup", "1"}); !up.ok()) return ::testing::AssertionFailure() << up.error();
  return ::testing::AssertionSuccess();
}

// The actions the event log holds after `after` that change the session's
// options or brush: "ui.dispatch" of movement or selection options and
// "brush.set", oldest first; the log's latest sequence in `latest`.
std::vector<json::Value> option_changes(const fs::path& endpoint, std::uint64_t after, std::uint64_t* latest = nullptr) {
  std::vector<json::Value> changes;
  auto answer = call_attached(endpoint, "events.list", json::Value{{"after", after}});
  if (!answer.ok()) {
    ADD_FAILURE() << answer.error();
    return changes;
  }
  const json::Value& result = (*answer)["result"];
  if (latest != nullptr) *latest = result["latest"].get<std::uint64_t>();
  for (const json::Value& event : result["events"]) {
    if (event["kind"] != "action") continue;
    const json::Value& id = event["args"].is_object() ? event["args"].value("id", json::Value()) : json::Value();
    if (event["action"] == "brush.set" ||
        (event["action"] == "ui.dispatch" && (id == "movement.options" || id == "selection.options")))
      changes.push_back(event);
  }
  return changes;
}

TEST(XvfbDesktop, ANudgeStepAndABrushSizeEditReachTheEventLogOnceEachAndSoDoesTheirRevert) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings-events");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(window);
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto before = settled_screenshot(*session);
  ASSERT_TRUE(before.ok()) << before.error();
  const ScreenBox settings = settings_box(*frame);
  std::uint64_t mark = 0;
  (void)option_changes(endpoint, 0, &mark);
  const auto opened = open_settings(*session, id, *before, settings);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_TRUE(option_changes(endpoint, mark).empty()) << "opening the window changed the session";

  // Each row by its query in the search box (the wide field at the top),
  // its number field dragged five points to the right.
  const struct {
    const char* row;
    const char* action;
    const char* member;
    double sent;
  } edits[] = {
      {"movement.step", "ui.dispatch", "step", 6},
      {"painting.minimum_radius", "brush.set", "minimum_radius", 0.13},
  };
  const ScreenBox top{settings.x, settings.y, settings.width, 90};
  const ScreenBox catalog{settings.x + 178, settings.y + 120, settings.width - 190, settings.height - 260};
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.row);
    const auto shown = settled_screenshot(*session);
    ASSERT_TRUE(shown.ok());
    const std::optional<ScreenBox> search = find_field(*shown, top, settings.width - 260, settings.width - 120);
    ASSERT_TRUE(search.has_value()) << "no search box";
    ASSERT_TRUE(click_at(*session, search->x + 40, search->y + search->height / 2).ok());
    ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+a"}).ok());
    ASSERT_TRUE(session->step({"type", "--delay", "20", edit.row}).ok());
    ASSERT_TRUE(frames_passed(endpoint).ok());
    // The query leaves the one row: the catalog shows another picture.
    std::optional<ScreenBox> field;
    const auto found = settled_screenshot_when(*session, [&](const RgbaImage& shot) {
      field = find_field(shot, catalog, 140, 165);
      return field.has_value() && changed_within(*shown, shot, catalog);
    });
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(drag_field(*session, *field, 5));
    ASSERT_TRUE(eventually([&] { return !option_changes(endpoint, mark).empty(); })) << "nothing reached the session";
    ASSERT_TRUE(frames_passed(endpoint).ok());
    std::uint64_t latest = 0;
    const std::vector<json::Value> sent = option_changes(endpoint, mark, &latest);
    ASSERT_EQ(sent.size(), 1u) << json::Value(sent).dump();
    EXPECT_EQ(sent[0]["action"], edit.action);
    EXPECT_EQ(sent[0]["success"], true) << sent[0].dump();
    const json::Value& args = sent[0]["args"];
    if (sent[0]["action"] == "ui.dispatch") {
      EXPECT_EQ(args["id"], "movement.options");
    }
    const json::Value& value = sent[0]["action"] == "ui.dispatch" ? args["value"] : args;
    EXPECT_NEAR(value[edit.member].get<double>(), edit.sent, 1e-6) << args.dump();
    mark = latest;
  }
  const auto edited = settled_screenshot(*session);
  ASSERT_TRUE(edited.ok());
  ASSERT_TRUE(write_png(folder / "settings-edited.png", *edited).ok());

  // Escape closes the window and puts both back, one action each.
  ASSERT_TRUE(session->step({"key", "--window", id, "Escape"}).ok());
  ASSERT_TRUE(eventually([&] { return option_changes(endpoint, mark).size() >= 2; })) << "Escape reverted nothing";
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const std::vector<json::Value> reverted = option_changes(endpoint, mark);
  ASSERT_EQ(reverted.size(), 2u) << json::Value(reverted).dump();
  EXPECT_EQ(reverted[0]["action"], "ui.dispatch");
  EXPECT_EQ(reverted[0]["args"]["id"], "movement.options");
  EXPECT_EQ(reverted[0]["args"]["value"]["step"], 1);
  EXPECT_EQ(reverted[1]["action"], "brush.set");
  EXPECT_NEAR(reverted[1]["args"]["minimum_radius"].get<double>(), 0.08, 1e-6);
}

TEST(XvfbDesktop, TheTipAngleRowDragsFromZeroAndResetTakesItBack) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings-rows");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(window);
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(tip_angle(endpoint), std::optional<double>(0.0));
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto before = settled_screenshot(*session);
  ASSERT_TRUE(before.ok()) << before.error();

  const ScreenBox settings = settings_box(*frame);
  const auto opened = open_settings(*session, id, *before, settings);
  ASSERT_TRUE(opened.ok()) << opened.error();
  ASSERT_TRUE(write_png(folder / "settings-defaults.png", *opened).ok());

  // The query leaves the one row; its number field is the only one of its
  // width in the catalog, right of the page list.
  ASSERT_TRUE(session->step({"type", "--delay", "20", "painting.tip_angle"}).ok());
  const ScreenBox catalog{settings.x + 178, settings.y + 120, settings.width - 190, settings.height - 260};
  std::optional<ScreenBox> field;
  const auto found = settled_screenshot_when(*session, [&](const RgbaImage& shot) {
    field = find_field(shot, catalog, 140, 165);
    return field.has_value();
  });
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(write_png(folder / "settings-tip-angle.png", *found).ok());

  // Five points to the right, at a degree a point.
  ASSERT_TRUE(drag_field(*session, *field, 5));
  const int y = field->y + field->height / 2;
  EXPECT_TRUE(eventually([&] { return tip_angle(endpoint) == std::optional<double>(5.0); }))
      << "the drag did not set 5 degrees: " << tip_angle(endpoint).value_or(-999);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto dragged = settled_screenshot(*session);
  ASSERT_TRUE(dragged.ok());
  ASSERT_TRUE(write_png(folder / "settings-tip-angle-dragged.png", *dragged).ok());

  // Reset follows the field on its line.
  ASSERT_TRUE(click_at(*session, field->x + field->width + 16, y).ok());
  EXPECT_TRUE(eventually([&] { return tip_angle(endpoint) == std::optional<double>(0.0); }))
      << "Reset did not bring 0 back: " << tip_angle(endpoint).value_or(-999);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto reset = settled_screenshot(*session);
  ASSERT_TRUE(reset.ok());
  ASSERT_TRUE(write_png(folder / "settings-tip-angle-reset.png", *reset).ok());
}

}  // namespace
}  // namespace tavelu::test
