// The main window's pen reports and the system clipboard as the App gets
// them from the window system: a pen stroke through frames paints what the
// same samples paint as canvas.pointer actions, the queue's counts reach
// the drawing statistics only while the canvas is docked in the main
// window, the clipboard serves the session's copy and paste until its
// teardown step, and a source that cannot be had is the status line.

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <string>
#include <vector>

#include "../canvas/canvas_road_fixture.h"
#include "app_fixture.h"
#include "application/builtin_session.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {
namespace {

using windowing::PenEntry;
using windowing::PenPhase;

// A sample carries has_pressure even at pressure 0, so hover and lift samples report a real zero
// rather than a missing value. Contact is the default; callers must pass false for samples taken
// with the pen off the surface.
PenEntry pen_at(float x, float y, std::uint32_t pressure, std::uint32_t time, bool in_contact = true) {
  PenEntry e;
  e.x = x;
  e.y = y;
  e.pressure = pressure;
  e.has_pressure = true;
  e.time = time;
  e.in_contact = in_contact;
  return e;
}

// The stroke is painted twice: once from scripted pen reports through whole frames, then by
// replaying the pointers the session recorded into a separate headless session. The two rasters
// must be equal, so the test holds for whatever the brush paints and needs no stored picture.
TEST(WindowBridgePen, AStrokeThroughTheFramesPaintsWhatPointerActionsPaint) {
  AppHarness harness("bridge-pen-stroke");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}}));
  harness.frames(3);
  const ViewRect image = app.canvas.placement.image;
  const float zoom = app.canvas.placement.zoom;
  // An image without width would put every position computed below in the same empty place, so the
  // test stops here rather than failing later on pixels.
  ASSERT_GT(image.max.x, image.min.x);
  // Window pixels (one per point here) over the document's (8, 8) to (80, 50).
  auto at = [&](float x, float y) { return ViewPoint{image.min.x + x * zoom, image.min.y + y * zoom}; };
  // The scripted source is looked up by the main window's handle, so the reports belong to that
  // window and not to another one.
  windowing::ScriptedPenSource& pen = harness.windows.pen(harness.main->handle());
  const ViewPoint start = at(8, 8);
  // The pen moves the pointer too: the canvas is the layer under it.
  harness.ui.move_pointer(ImVec2(start.x, start.y));
  pen.add(pen_at(start.x, start.y, 0, 90, false), PenPhase::hover);
  pen.add(pen_at(start.x, start.y, 200, 100), PenPhase::down);
  // A report carrying the history between two events, newest first.
  std::vector<PenEntry> history;
  // Counting down gives the newest-first order: i = 3 is the first entry, at document (26, 17)
  // with pressure 900 and time 130, and i = 1 the last, at (14, 11) with pressure 500 and time
  // 110.
  for (int i = 3; i >= 1; --i) {
    const ViewPoint p = at(8.0f + 6.0f * static_cast<float>(i), 8.0f + 3.0f * static_cast<float>(i));
    history.push_back(pen_at(p.x, p.y, 300 + 200 * static_cast<std::uint32_t>(i), 100 + 10 * static_cast<std::uint32_t>(i)));
  }
  pen.add(history, PenPhase::move);
  harness.frame();
  // The stroke goes on over later frames.
  for (std::uint32_t i = 1; i <= 10; ++i) {
    // These moves carry on from (26, 17), the newest history entry, and reach (80, 50) at i = 10.
    // Pressure falls from 944 to 224 and so stays above zero in the unsigned arithmetic, while
    // time rises from 140 to 230.
    const ViewPoint p = at(26.0f + 5.4f * static_cast<float>(i), 17.0f + 3.3f * static_cast<float>(i));
    pen.add(pen_at(p.x, p.y, 1024 - 80 * i, 130 + 10 * i), PenPhase::move);
    // Frames come only after i = 4 and i = 8, so several reports wait for each one. The last two
    // moves are left over and are taken together with the lift after the loop.
    if (i % 4 == 0) harness.frame();
  }
  const ViewPoint end = at(80, 50);
  // The lift repeats the position of the last move and is out of contact, so it ends the stroke
  // without adding any length to it.
  pen.add(pen_at(end.x, end.y, 0, 240, false), PenPhase::up);
  harness.frames(2);
  EXPECT_TRUE(pen.empty());
  EXPECT_FALSE(app.session().contact.active());

  const std::vector<application::Pointer> sent = testing::session_pointers(app.session());
  // One down, three history entries, ten moves and one up make 15. The hover before the down adds
  // none, and no entry may be lost or merged when a frame takes several.
  ASSERT_EQ(sent.size(), 15u);
  EXPECT_TRUE(sent.front().pen);
  application::testing::BuiltinSession headless(96, 64);
  // Both sessions must paint with the same brush settings; otherwise the rasters could differ for
  // reasons that have nothing to do with the pen's path.
  headless.session.parameters = app.session().parameters;
  for (const application::Pointer& pointer : sent) headless.ok("canvas.pointer", testing::pointer_arguments(pointer));
  const auto& painted = app.session().document.layers.rasters.at(0).pixels;
  EXPECT_EQ(painted, headless.document().layers.rasters.at(0).pixels);
  // Two untouched rasters would also be equal. Comparing with a raster filled with the first pixel
  // shows that the stroke left a mark.
  EXPECT_NE(painted, std::vector<std::uint32_t>(painted.size(), painted[0]));
}

// Samples are pushed straight into the bridge's queue here, which lets the test choose the number
// of missing entries and the exact wait before the frame.
TEST(WindowBridgePen, TheQueuesCountsReachTheStatisticsWhileTheCanvasIsInTheMainWindow) {
  AppHarness harness("bridge-pen-counts");
  App& app = harness.start();
  harness.frames(2);
  // A copy, so that it keeps the values from before the push while the session's counters move on.
  const application::InkCounters before = app.session().drawing_performance.ink;
  EXPECT_EQ(before.queue.count, 0u);
  const ViewPoint inside = app.canvas.placement.image.centre();

  // Queued, then the frame comes 9 ms later.
  std::vector<PenEntry> history = {pen_at(inside.x + 2, inside.y, 512, 12), pen_at(inside.x + 1, inside.y, 512, 11)};
  // The two entries arrive as one batch, and the 3 is the number of history entries reported as
  // lost. They come back below as packets 2, largest_batch 2 and missing_history 3, while the wait
  // is measured once for the whole batch.
  app.window_bridge.pen_queue->push(history, PenPhase::move, 3);
  // The wait is measured on the harness clock, so it is exactly 9 ms: 9000 us in both total and
  // maximum, and one entry over the 8 ms limit.
  harness.clock().advance(std::chrono::milliseconds(9));
  harness.frame();
  const application::InkCounters& ink = app.session().drawing_performance.ink;
  EXPECT_EQ(ink.queue.count, 1u);
  EXPECT_EQ(ink.queue.total_us, 9000u);
  EXPECT_EQ(ink.queue.max_us, 9000u);
  EXPECT_EQ(ink.queue.over_8ms, 1u);
  EXPECT_EQ(ink.packets, 2u);
  EXPECT_EQ(ink.largest_batch, 2u);
  EXPECT_EQ(ink.missing_history, 3u);
  EXPECT_EQ(ink.discarded, 0u);
  // Hover samples carry no contact: no latency, nothing counted.
  const PenEntry hover[] = {pen_at(inside.x, inside.y, 0, 13, false)};
  app.window_bridge.pen_queue->push(hover, PenPhase::hover, 0);
  harness.frame();
  EXPECT_EQ(app.session().drawing_performance.ink.queue.count, 1u);
  EXPECT_EQ(app.session().drawing_performance.ink.packets, 2u);

  // Without the Canvas tab the samples are dropped uncounted.
  const auto canvas = find_tab(app.dock.layout, PanelTab{PanelKind::canvas, 0});
  ASSERT_TRUE(canvas.has_value());
  // The tab is taken out of the layout directly, so the next frame runs with samples queued and no
  // canvas to receive them.
  remove_tab(app.dock.layout, *canvas);
  const PenEntry down[] = {pen_at(inside.x, inside.y, 900, 20)};
  // This batch is in contact and reports 5 missing entries. Had it been counted, missing_history
  // would be 8 below instead of staying at 3.
  app.window_bridge.pen_queue->push(down, PenPhase::down, 5);
  harness.frame();
  EXPECT_TRUE(app.window_bridge.pen_samples.empty());
  // The queue is emptied even though nobody uses the samples. A down left in it would still be
  // waiting when the tab came back.
  EXPECT_EQ(app.window_bridge.pen_queue->size(), 0u);
  EXPECT_EQ(app.session().drawing_performance.ink.queue.count, 1u);
  EXPECT_EQ(app.session().drawing_performance.ink.missing_history, 3u);
  EXPECT_FALSE(app.session().contact.active());
}

// A clipboard that keeps what the session published and offers one image.
class RecordingClipboard final : public platform::SystemClipboardService {
 public:
  // The log lives in the test and not in the clipboard, because its last entry is written by the
  // clipboard's destructor and read after the object is gone.
  struct Log {
    std::vector<std::uint32_t> published;
    std::uint64_t width = 0;
    std::string released_in;
  };
  // Both arguments are kept by reference and must outlive the clipboard. A copy of step would hold
  // the value from construction, not the teardown step that is running at the end.
  RecordingClipboard(Log& log, const std::string& step) : log_(log), step_(step) {}
  ~RecordingClipboard() override { log_.released_in = step_; }

  Result<platform::SystemClipboardFormats, std::string> query() override {
    return platform::SystemClipboardFormats{true, true, false, false};
  }
  Result<platform::SystemClipboardImage, std::string> read() override {
    // Three pixels with different alpha values, so a paste that premultiplied them or forced them
    // opaque would not match.
    return platform::SystemClipboardImage{3, 1, {0xFF0000FFu, 0x8000FF00u, 0x40FF0000u}, "png", std::nullopt};
  }
  Result<platform::SystemClipboardPublication, std::string> publish(std::span<const std::uint32_t> pixels,
                                                                    std::uint64_t width, std::uint64_t,
                                                                    std::string_view) override {
    // The span only borrows the caller's pixels, so they are copied before the call returns.
    log_.published.assign(pixels.begin(), pixels.end());
    log_.width = width;
    return platform::SystemClipboardPublication{true, true, true, {}};
  }

 private:
  Log& log_;
  const std::string& step_;
};

TEST(WindowBridgeClipboard, TheWindowSystemsClipboardServesTheSessionUntilItsTeardownStep) {
  AppHarness harness("bridge-clipboard");
  RecordingClipboard::Log log;
  std::string step;
  // The factory is set before the app starts, since the session is expected to hold its clipboard
  // as soon as start_with returns.
  harness.windows.clipboards = [&](windowing::ClipboardPngCodec&)
      -> Result<std::unique_ptr<platform::SystemClipboardService>, std::string> {
    return std::unique_ptr<platform::SystemClipboardService>(std::make_unique<RecordingClipboard>(log, step));
  };
  AppEnvironment environment = harness.environment({});
  // The observer keeps the name of the latest teardown step. The check at the end relies on it
  // being told the name before that step lets go of the clipboard.
  environment.teardown_observer = [&](std::string_view name) { step = std::string(name); };
  App& app = harness.start_with(std::move(environment));
  EXPECT_EQ(app.status_text, "Ready · Start drawing");
  ASSERT_NE(app.session().system_clipboard, nullptr);

  // The canvas has the size of the offered image, 3 by 1, so the pasted layer can be compared as
  // one whole vector without any padding.
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 3}, {"height", 1}}));
  // An opaque, a half transparent and a fully transparent pixel, all of which must reach the
  // clipboard unchanged.
  const std::vector<std::uint32_t> layer = {0xFF102030u, 0x80405060u, 0x00000000u};
  app.session().document.layers.rasters.at(0).pixels = layer;
  ASSERT_TRUE(run_desktop_action(app, "clipboard.system_copy", json::Value::object())) << app.status_text;
  EXPECT_EQ(log.published, layer);
  EXPECT_EQ(log.width, 3u);

  const std::size_t layers = app.session().document.layers.rasters.size();
  ASSERT_TRUE(run_desktop_action(app, "clipboard.system_paste", json::Value::object())) << app.status_text;
  const engine::Document& document = app.session().document;
  // A paste adds a layer and makes it the active one; it does not write over the layer that was
  // copied.
  ASSERT_EQ(document.layers.rasters.size(), layers + 1);
  EXPECT_EQ(document.layers.rasters.at(document.layers.active).pixels,
            (std::vector<std::uint32_t>{0xFF0000FFu, 0x8000FF00u, 0x40FF0000u}));

  // The app is torn down here, while log and step still exist, so that the destructor's entry can
  // be read.
  harness.app.reset();
  EXPECT_EQ(log.released_in, "release window bridge");
}

TEST(WindowBridge, WhatCannotBeHadIsTheStatusLine) {
  struct Case {
    const char* name;
    bool refuse_pen;
    bool refuse_clipboard;
    const char* status;
  };
  // A refusal becomes a fixed title followed by the source's own reason. With both refused, only
  // the clipboard's line is left, because it replaces the pen's.
  const Case cases[] = {
      {"no pen", true, false, "Pen Input Unavailable: The X server has no XInput2 for pen input"},
      {"no clipboard", false, true, "System Clipboard Unavailable: Could not connect to the X server for the clipboard"},
      {"neither: the last one stands", true, true,
       "System Clipboard Unavailable: Could not connect to the X server for the clipboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("bridge-refusals");
    if (c.refuse_pen) harness.windows.refuse_pen_sources("The X server has no XInput2 for pen input");
    if (c.refuse_clipboard) {
      harness.windows.clipboards = [](windowing::ClipboardPngCodec&)
          -> Result<std::unique_ptr<platform::SystemClipboardService>, std::string> {
        return fail(std::string("Could not connect to the X server for the clipboard"));
      };
    }
    App& app = harness.start();
    EXPECT_EQ(app.status_text, c.status);
    // The pen source is null exactly when the pen was refused; a refused clipboard does not take
    // the pen away.
    EXPECT_EQ(app.window_bridge.pen_source == nullptr, c.refuse_pen);
    // The window opens and takes frames all the same.
    harness.frames(2);
    // This fails in the pen-only case too, where no clipboard refusal is set: the harness's
    // default gives the session no system clipboard either.
    EXPECT_FALSE(run_desktop_action(app, "clipboard.system_copy", json::Value::object()));
    EXPECT_TRUE(app.status_text.text().starts_with("ui_unavailable: System clipboard requires an X11 desktop session"))
        << app.status_text;
  }
}

}  // namespace
}  // namespace tavelu::desktop
