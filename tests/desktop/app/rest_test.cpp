// The window at rest: frames are drawn as the window system's loop draws
// them (when a window's deadline has come, the fake clock moved to it, or
// when a thread woke the loop), and once the last input is handled and
// every deadline met, no window asks for another frame.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/windows/native/native_windows.h"

namespace tavelu::desktop {
namespace {

using namespace std::chrono_literals;

// Draws every window of the App's window system the way the real loop does.
class Loop {
 public:
  explicit Loop(AppHarness& harness) : harness_(harness) {}

  // The earliest deadline any window has asked for.
  std::optional<ui::Instant> next_deadline() {
    std::optional<ui::Instant> next;
    for (windowing::NativeWindow* window : harness_.windows.windows()) {
      const auto at = harness_.windows.fake(window->handle())->timed_repaints().timers().next();
      if (at && (!next || *at < *next)) next = at;
    }
    return next;
  }

  // One turn: the clocks moved to `at` (never back), then a frame of each
  // window whose deadline has come, or of every window when `all`.
  void turn(std::optional<ui::Instant> at, bool all = false) {
    if (at && *at > harness_.clock().now()) advance(*at - harness_.clock().now());
    const ui::Instant now = harness_.clock().now();
    for (windowing::NativeWindow* window : harness_.windows.windows()) {
      test::FakeWindow& fake = *harness_.windows.fake(window->handle());
      if (fake.closed()) continue;
      if (!fake.timed_repaints().timers().take_due(now) && !all) continue;
      draw(fake);
    }
  }

  // Turns until no window asks for a frame; how many turns that took, or
  // nothing when the windows kept asking for `limit` turns.
  std::optional<int> until_rest(int limit = 400) {
    for (int turns = 0; turns < limit; ++turns) {
      const std::optional<ui::Instant> next = next_deadline();
      if (!next) return turns;
      turn(next);
    }
    return std::nullopt;
  }

  // Input waits: each window draws until its input is taken (the real loop
  // draws a window while events are queued for it).
  void frames_with_input(int count) {
    for (int i = 0; i < count; ++i) {
      advance(16ms);
      turn(std::nullopt, true);
    }
  }

  test::HeadlessUi& ui_of(windowing::NativeWindow& window) {
    if (&window == harness_.main) return harness_.ui;
    auto& ui = others_[window.handle()];
    if (!ui) ui = std::make_unique<test::HeadlessUi>(ImVec2(320, 460));
    return *ui;
  }

 private:
  void advance(ui::Milliseconds by) {
    harness_.clock().advance(by);
    harness_.ui.clock().advance(by);
    for (auto& [handle, ui] : others_) ui->clock().advance(by);
  }
  void advance(ui::Instant::duration by) { advance(std::chrono::ceil<ui::Milliseconds>(by)); }

  void draw(test::FakeWindow& window) {
    App& app = *harness_.app;
    if (&window == harness_.main) {
      harness_.frame();
      return;
    }
    ui_of(window).frame([&](const ui::FrameInput& input) { show_native_window_body(app, window, input); });
  }

  AppHarness& harness_;
  std::map<windowing::WindowHandle, std::unique_ptr<test::HeadlessUi>> others_;
};

// Waits (on real time, for a worker thread) until the window system has
// been woken more often than `before`.
bool woken_after(AppHarness& harness, int before) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (harness.windows.counting_waker().wakes() <= before) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WindowAtRest, AfterStartNoFrameIsAskedFor) {
  AppHarness harness("rest-start");
  harness.start();
  Loop loop(harness);
  loop.frames_with_input(2);
  ASSERT_TRUE(loop.until_rest()) << "the window keeps asking for frames";
  // Nothing comes due however long it waits.
  harness.clock().advance(std::chrono::minutes(10));
  EXPECT_FALSE(loop.next_deadline());
}

TEST(WindowAtRest, PointerMotionAndAStrokeEndInRest) {
  AppHarness harness("rest-stroke");
  App& app = harness.start();
  Loop loop(harness);
  loop.frames_with_input(2);
  const ViewRect image = app.canvas.placement.image;
  ASSERT_FALSE(image.empty());
  const ImVec2 from(image.min.x + 40, image.min.y + 40);
  for (float step = 0; step < 8; ++step) {
    harness.ui.move_pointer(ImVec2(from.x + 10 * step, from.y));
    loop.frames_with_input(1);
  }
  const std::uint64_t before = app.session().revision;
  harness.ui.press();
  loop.frames_with_input(1);
  for (float step = 0; step < 8; ++step) {
    harness.ui.move_pointer(ImVec2(from.x + 10 * step, from.y + 5 * step));
    loop.frames_with_input(1);
  }
  harness.ui.release();
  loop.frames_with_input(2);
  ASSERT_GT(app.session().revision, before) << "the stroke did not paint";
  ASSERT_TRUE(loop.until_rest()) << "the window keeps asking for frames";
  harness.clock().advance(std::chrono::minutes(10));
  EXPECT_FALSE(loop.next_deadline());
}

// Work handed to a thread ends with that thread's wake; no frame polls for it.
TEST(WindowAtRest, ASelectionShownRestsOnceItsOverlayArrived) {
  AppHarness harness("rest-selection");
  App& app = harness.start();
  Loop loop(harness);
  loop.frames_with_input(2);
  ASSERT_TRUE(loop.until_rest());
  const int wakes = harness.windows.counting_waker().wakes();
  ASSERT_TRUE(run_desktop_action(app, "selection.all", json::Value::object()));
  loop.frames_with_input(1);
  ASSERT_TRUE(loop.until_rest()) << "the window polls for the overlay";
  ASSERT_TRUE(woken_after(harness, wakes)) << "the overlay's worker never woke the window";
  loop.turn(std::nullopt, true);
  EXPECT_TRUE(app.canvas.selection_preview.texture.has_value());
  ASSERT_TRUE(loop.until_rest());
  harness.clock().advance(std::chrono::minutes(10));
  EXPECT_FALSE(loop.next_deadline());
}

// A capture asks for the frames that take its screenshot, then waits for
// the writer, which wakes the window; the preview's frames come one after
// the other until its screenshot is asked for. The writer's thread starts
// only once the window rests, so a window that polled for it never would.
TEST(WindowAtRest, ACaptureAndThePreviewPollForNothing) {
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "the preview" : "a workspace capture");
    AppHarness harness("rest-capture");
    const std::filesystem::path shot = harness.folder / "shot.png";
    std::function<void()> writer_body;
    AppEnvironment environment = harness.environment(preview ? std::vector<std::string>{"--preview", shot.string()}
                                                             : std::vector<std::string>{});
    environment.capture_threads = [&writer_body](std::string_view, std::function<void()> run) {
      writer_body = std::move(run);
      return std::optional<std::string>{};
    };
    App& app = harness.start_with(std::move(environment));
    Loop loop(harness);
    loop.frames_with_input(2);
    if (!preview) {
      ASSERT_TRUE(loop.until_rest());
      // As a menu entry runs it, in a frame.
      ASSERT_TRUE(run_desktop_action(app, "ui.capture", json::Value{{"path", shot.string()}}));
      loop.frames_with_input(1);
    }
    ASSERT_TRUE(loop.until_rest()) << "the window polls while the capture waits";
    ASSERT_TRUE(writer_body) << "the capture never reached the writer";
    const int wakes = harness.windows.counting_waker().wakes();
    std::thread writer(writer_body);
    ASSERT_TRUE(woken_after(harness, wakes)) << "the writer never woke the window";
    loop.turn(std::nullopt, true);
    ASSERT_TRUE(loop.until_rest());
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(app.captures.workspace.empty());
    EXPECT_FALSE(app.captures.preview.has_value());
    EXPECT_EQ(harness.main_window().closed(), preview);
    harness.app.reset();  // the writer ends with its last sender
    writer.join();
  }
}

TEST(WindowAtRest, AFloatingGroupAndTheNodesTabRest) {
  struct Case {
    const char* name;
    const char* action;
    json::Value args;
  };
  const Case cases[] = {
      {"the Layers group floating", "window.command", json::Value{{"panel", "layers"}, {"operation", "float"}}},
      {"the Nodes tab open", "graph.open", json::Value::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("rest-windows");
    App& app = harness.start();
    app.dock.native.enabled = true;
    Loop loop(harness);
    loop.frames_with_input(2);
    ASSERT_TRUE(run_desktop_action(app, c.action, c.args));
    loop.frames_with_input(3);
    ASSERT_TRUE(loop.until_rest()) << "a window keeps asking for frames";
    harness.clock().advance(std::chrono::minutes(10));
    EXPECT_FALSE(loop.next_deadline());
  }
}

// While a floating group's window is dragged the main window keeps drawing
// (it shows where the group would dock); once the drag ends it rests.
TEST(WindowAtRest, TheMainWindowDrawsWhileAFloatIsDraggedAndRestsAfter) {
  AppHarness harness("rest-drag");
  App& app = harness.start();
  app.dock.native.enabled = true;
  Loop loop(harness);
  loop.frames_with_input(2);
  ASSERT_TRUE(run_desktop_action(app, "window.command", json::Value{{"panel", "layers"}, {"operation", "float"}}));
  loop.frames_with_input(3);
  ASSERT_TRUE(loop.until_rest());
  test::FakeWindow* dragged = nullptr;
  for (windowing::NativeWindow* window : harness.windows.windows())
    if (window != harness.main) dragged = harness.windows.fake(window->handle());
  ASSERT_NE(dragged, nullptr);
  dragged->move_loop_mutable().enter();
  dragged->move_loop_mutable().moved(windowing::ScreenPoint{700, 500}, {650, 480});
  loop.frames_with_input(1);
  for (int turn = 0; turn < 5; ++turn) {
    const auto next = harness.main_window().timed_repaints().timers().next();
    ASSERT_TRUE(next.has_value()) << "the main window stopped drawing during the drag";
    EXPECT_LE(*next - harness.clock().now(), std::chrono::milliseconds(16));
    loop.turn(next);
  }
  dragged->move_loop_mutable().exit(windowing::ScreenPoint{700, 500}, true);
  loop.frames_with_input(1);
  ASSERT_TRUE(loop.until_rest()) << "the main window keeps drawing after the drag";
}

}  // namespace
}  // namespace tavelu::desktop
