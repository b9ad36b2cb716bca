// The update step over frames on a fake clock: the preview screenshot in
// the eighth frame and the close after its file is written, the 30-second
// wait for a screenshot (which a capture handed to the writer no longer
// has), the queue of workspace captures, the session's book of requested
// captures, and the dock arrangement applied and saved only after its
// quiet periods.

#include "desktop/app/update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app_fixture.h"
#include "application/session/capture_requests.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/capture/capture_flow.h"
#include "desktop/docking/layout_startup.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Frames until `done` holds or five seconds of real time have passed (the
// writer thread is real).
template <typename Done>
bool frames_until(AppHarness& harness, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    harness.frame();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(PreviewCapture, TheEighthFrameIsWrittenAndTheWindowCloses) {
  AppHarness harness("preview-capture");
  const fs::path out = harness.folder / "out.png";
  App& app = harness.start({"--preview", out.string()});
  ASSERT_TRUE(application::execute_action(app.session(), Action{"layer.add", json::Value::object(), std::nullopt}, false).ok());
  for (int frame = 1; frame < 8; ++frame) {
    harness.frame();
    EXPECT_TRUE(harness.main_window().readback_tokens().empty()) << frame;
  }
  harness.frame();
  ASSERT_EQ(harness.main_window().readback_tokens().size(), 1u);
  EXPECT_EQ(harness.main_window().readback_tokens()[0], app.captures.preview->token);
  ASSERT_TRUE(frames_until(harness, [&] { return harness.main_window().closed(); }));
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(app.status_text, "Screenshot Saved: " + out.string());
  EXPECT_FALSE(app.exit_failure.has_value());
  // No question although the document has unsaved changes.
  EXPECT_TRUE(harness.dialogs.asked().empty());
  EXPECT_GE(app.captures.preview_frames, 8u);
}

// The preview's frames are watched by no one as they come: they do not
// wait for the display's refresh. A window a painter watches keeps it.
TEST(PreviewCapture, ThePreviewsFramesDoNotWaitForTheDisplay) {
  struct Case {
    bool preview;
    bool paced;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.preview);
    AppHarness harness("preview-pacing");
    std::vector<std::string> options;
    if (c.preview) options = {"--preview", (harness.folder / "out.png").string()};
    harness.start(options);
    for (int frame = 1; frame <= 8; ++frame) {
      harness.frame();
      EXPECT_EQ(harness.main_window().paced(), c.paced) << frame;
    }
  }
}

TEST(PreviewCapture, NoScreenshotWithinThirtySecondsFailsThePreview) {
  AppHarness harness("preview-timeout");
  App& app = harness.start({"--preview", (harness.folder / "out.png").string()});
  harness.clock().advance(29'999ms);
  harness.frame();
  EXPECT_TRUE(app.captures.preview.has_value());
  harness.clock().advance(1ms);
  harness.frame();
  EXPECT_FALSE(app.captures.preview.has_value());
  EXPECT_EQ(app.exit_failure, "Preview capture timed out before readback");
  EXPECT_EQ(app.status_text, "Preview capture timed out before readback");
  harness.frame();
  EXPECT_TRUE(harness.main_window().closed());
  EXPECT_FALSE(fs::exists(harness.folder / "out.png"));
}

// A writer whose thread the test starts when it chooses.
struct HeldThreads {
  CaptureThreadStarter starter() {
    return [this](std::string_view, std::function<void()> run) {
      body = std::move(run);
      return std::optional<std::string>{};
    };
  }
  std::function<void()> body;
};

TEST(PreviewCapture, ACaptureHandedToTheWriterNeverTimesOut) {
  AppHarness harness("preview-handed-over");
  HeldThreads threads;
  AppEnvironment environment = harness.environment({"--preview", (harness.folder / "late.png").string()});
  environment.capture_threads = threads.starter();
  App& app = harness.start_with(std::move(environment));
  harness.frames(9);  // asked in the eighth, handed over in the ninth
  ASSERT_TRUE(app.captures.preview.has_value());
  EXPECT_TRUE(app.captures.preview->handed_over->load());
  harness.clock().advance(60s);
  harness.frame();
  EXPECT_TRUE(app.captures.preview.has_value());
  EXPECT_FALSE(app.exit_failure.has_value());
  std::thread writer(threads.body);
  EXPECT_TRUE(frames_until(harness, [&] { return !app.captures.preview.has_value(); }));
  EXPECT_TRUE(fs::exists(harness.folder / "late.png"));
  harness.app.reset();  // the writer ends with its last sender
  writer.join();
}

TEST(WorkspaceCaptures, OneAtATimeInTheirOrder) {
  AppHarness harness("workspace-captures");
  App& app = harness.start();
  harness.frame();
  enqueue_workspace_capture(app, CaptureOrigin{}, harness.folder / "first.png");
  enqueue_workspace_capture(app, CaptureOrigin{}, harness.folder / "second.png");
  const CaptureToken first = app.captures.workspace[0].token;
  harness.clock().advance(30s);
  app.captures.workspace[0].created = harness.clock().now();  // the first one is new
  // Only the front capture asks for its screenshot.
  harness.frame();
  EXPECT_EQ(harness.main_window().readback_tokens(), std::vector<CaptureToken>{first});
  // The first is written; the second, 30 seconds old when it reaches the
  // front, times out there.
  ASSERT_TRUE(frames_until(harness, [&] { return app.captures.workspace.size() < 2; }));
  EXPECT_TRUE(fs::exists(harness.folder / "first.png"));
  harness.frame();
  EXPECT_TRUE(app.captures.workspace.empty());
  EXPECT_EQ(app.status_text, "Workspace capture timed out before readback");
  EXPECT_FALSE(fs::exists(harness.folder / "second.png"));
}

TEST(WorkspaceCaptures, TheHundredAndTwentyNinthFailsAtOnce) {
  AppHarness harness("workspace-capture-limit");
  App& app = harness.start();
  for (int i = 0; i < 128; ++i) enqueue_workspace_capture(app, CaptureOrigin{}, harness.folder / "x.png");
  EXPECT_EQ(app.status_text, "Ready · Start drawing");
  enqueue_workspace_capture(app, CaptureOrigin{}, harness.folder / "x.png");
  EXPECT_EQ(app.captures.workspace.size(), 128u);
  EXPECT_EQ(app.status_text, "Workspace capture queue is full");
}

TEST(RequestedCaptures, TheBookKeepsErrorsShortAndTheNewest128) {
  application::PaintingSession session;
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(application::queue_capture_request(session.captures, {}, "/tmp/x.png").ok());
  complete_presentation_capture(session, 1, CaptureOutcome::failed(std::string(5000, 'e')));
  ASSERT_EQ(session.captures.recent.size(), 1u);
  EXPECT_EQ(session.captures.recent[0].error, std::string(4096, 'e'));
  complete_presentation_capture(session, 2, CaptureOutcome::saved(0, 3));
  EXPECT_EQ(session.captures.recent[1].error, "Capture produced an empty image");
  for (std::uint32_t id = 3; id <= 128; ++id) complete_presentation_capture(session, id, CaptureOutcome::saved(4, 3));
  ASSERT_EQ(session.captures.recent.size(), 128u);
  ASSERT_TRUE(application::queue_capture_request(session.captures, {}, "/tmp/x.png").ok());
  complete_presentation_capture(session, 129, CaptureOutcome::saved(4, 3));
  ASSERT_EQ(session.captures.recent.size(), 128u);
  EXPECT_EQ(session.captures.recent.front().request_id, 2u);
  EXPECT_EQ(session.captures.recent.back().request_id, 129u);
  // An id no longer pending is dropped.
  complete_presentation_capture(session, 5, CaptureOutcome::saved(4, 3));
  EXPECT_EQ(session.captures.recent.back().request_id, 129u);
}

void move_first_split(DockLayout& layout, float fraction) {
  for (DockNode& node : main_tree(layout).nodes) {
    if (auto* split = std::get_if<DockSplit>(&node)) {
      split->fraction = fraction;
      return;
    }
  }
  FAIL() << "no split";
}

std::string saved_current(const fs::path& file) {
  auto read = read_dock_layout_file(file);
  return read && read->has_value() ? (*read)->current_text : std::string();
}

TEST(DockLayoutSave, OnlyAfterTheQuietPeriods) {
  AppHarness harness("dock-quiet");
  App& app = harness.start();
  const fs::path file = harness.config / "workspace.json";
  harness.frame();
  // The canvas's first fit is a view change, seen in the next frame, which
  // holds the save too.
  harness.frame();
  harness.clock().advance(251ms);
  harness.frame();
  EXPECT_FALSE(fs::exists(file));  // nothing changed: nothing saved

  move_first_split(app.dock.layout, 0.7f);
  harness.frame();
  ASSERT_TRUE(app.layout_watch.dock_snapshot_changed_at.has_value());
  harness.clock().advance(750ms);
  harness.frame();
  EXPECT_FALSE(fs::exists(file));
  // A document change restarts nothing of the layout's wait, but holds it
  // 250 ms after the change.
  ASSERT_TRUE(application::execute_action(app.session(), Action{"layer.add", json::Value::object(), std::nullopt}, false).ok());
  harness.clock().advance(1ms);
  harness.frame();
  EXPECT_FALSE(fs::exists(file));
  harness.clock().advance(250ms);
  harness.frame();
  EXPECT_FALSE(fs::exists(file));
  harness.clock().advance(1ms);
  harness.frame();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(saved_current(file).find("0.7") != std::string::npos, true);
  EXPECT_FALSE(app.layout_watch.dock_snapshot_changed_at.has_value());
  EXPECT_EQ(app.session().state_entries.at("windows.result"),
            (json::Value{{"status", "applied"}, {"operation", "layout"}}));
  EXPECT_TRUE(app.session().state_entries.contains("windows.actual"));
  // The request the apply queued for the desktop was taken out again.
  for (const json::Value& request : app.session().presentation.requests())
    EXPECT_NE(request.value("id", ""), "window.layout");
}

TEST(DockLayoutSave, NotWhileAPointerButtonIsHeld) {
  AppHarness harness("dock-pointer");
  App& app = harness.start();
  const fs::path file = harness.config / "workspace.json";
  harness.frame();
  harness.frame();
  harness.clock().advance(251ms);
  harness.frame();
  move_first_split(app.dock.layout, 0.3f);
  harness.frame();
  harness.clock().advance(1s);
  // Over the caption, not the canvas: a press there would paint.
  harness.ui.move_pointer(ImVec2(300, 10));
  harness.ui.press();
  harness.frame();
  harness.frame();
  EXPECT_FALSE(fs::exists(file));
  harness.ui.release();
  harness.frame();
  harness.frame();
  EXPECT_TRUE(fs::exists(file));
}

// A polygon selection holds no button between its clicks, but the canvas
// is not at rest until it closes: the arrangement waits for it.
TEST(DockLayoutSave, NotWhileAPolygonSelectionIsOpen) {
  AppHarness harness("dock-polygon");
  App& app = harness.start();
  const fs::path file = harness.config / "workspace.json";
  harness.frame();
  harness.frame();
  harness.clock().advance(251ms);
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "selection_polygon"}}));
  harness.frames(2);
  const ViewPoint centre = app.canvas.placement.image.centre();
  harness.ui.click(ImVec2(centre.x - 30, centre.y - 20));
  harness.frames(2);
  harness.ui.click(ImVec2(centre.x + 30, centre.y - 20));
  harness.frames(2);
  ASSERT_TRUE(app.canvas.input.selection_shape.has_value()) << app.status_text;
  move_first_split(app.dock.layout, 0.35f);
  harness.frame();
  harness.clock().advance(1s);
  harness.frames(2);
  EXPECT_FALSE(fs::exists(file));
  // Escape gives the polygon up; the arrangement is saved.
  harness.ui.tap(ui::Key::Escape);
  harness.frames(3);
  ASSERT_FALSE(app.canvas.input.selection_shape.has_value());
  harness.clock().advance(1s);
  harness.frames(2);
  EXPECT_TRUE(fs::exists(file)) << app.status_text;
}

}  // namespace
}  // namespace tavelu::desktop
