// The frame body's own time (before the GL draw) over the default layout
// with a 2048 × 2048 document of 16 layers: p50 and p99 of 1,000 frames,
// idle and with 64 automation requests queued before each frame. The
// outside baseline is Dear ImGui's own demo window drawn in the same
// headless frames. A third run adds a floating group drawn in a context of
// its own.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/frame/frame_body.h"
#include "desktop/windows/native/native_windows.h"

namespace tavelu::desktop {
namespace {

using Clock = std::chrono::steady_clock;
// Sample count of one benchmark iteration. Each run reserves this many slots first, so the vector
// does not reallocate while frames are being timed.
constexpr int frames_measured = 1000;

// Sorts the samples in place, so their frame order is lost, then reads a percentile at the
// truncated index q * (n - 1). With 1000 samples p50 is element 499 (499.5 cut down) and p99 is
// element 989 (989.01 cut down), with no interpolation. The vector must not be empty, because
// size() - 1 would wrap around.
void report(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

// Member order matters: harness has to be built before app, which is a reference to what
// harness.start() returns. The four frames at the end run before anything is timed, so first-draw
// work stays out of the samples.
struct PaintedApp {
  AppHarness harness{"frame-bench"};
  App& app = harness.start();
  PaintedApp() {
    // The results of these actions are not looked at here; BM_FrameBody checks the finished
    // document instead. Fifteen additions are enough for 16 layers because the new canvas brings
    // the first one.
    run_desktop_action(app, "canvas.new", json::Value{{"width", 2048}, {"height", 2048}});
    for (int i = 0; i < 15; ++i) run_desktop_action(app, "layer.add", json::Value::object());
    harness.frames(4);
  }
};

// Puts 64 identical canvas.info requests into the channel. The result of try_send is discarded, so
// the load of 64 depends on the channel having room for them. The receiving ends go to the
// caller's vector, which keeps them alive after this function returns.
void queue_requests(automation::RequestSender& sender, std::vector<OneShotReceiver<automation::Answer>>& replies,
                    ui::Instant deadline) {
  for (int i = 0; i < 64; ++i) {
    auto [reply, receiver] = make_one_shot<automation::Answer>();
    const automation::Request info{automation::RequestMethod::dispatch,
                                   Action{"canvas.info", json::Value::object(), {}}};
    (void)sender.try_send(automation::QueuedRequest{info, std::move(reply), deadline});
    replies.push_back(std::move(receiver));
  }
}

void BM_FrameBody(benchmark::State& state) {
  const bool busy = state.range(0) != 0;
  PaintedApp painted;
  App& app = painted.app;
  // A failed setup action would leave a smaller document and flattering numbers, so the run is
  // skipped with an error unless the size and layer count match.
  if (app.session().document.width != 2048 || app.session().document.layers.records.size() != 16) {
    state.SkipWithError("the 2048 x 2048 document of 16 layers was not made");
    return;
  }
  // One channel serves all frames of the run. It is made in the idle case too, where nothing is
  // sent or taken.
  auto [sender, receiver] = make_channel<automation::QueuedRequest>(automation::request_channel_capacity);
  for (auto _ : state) {
    std::vector<double> micros;
    micros.reserve(frames_measured);
    for (int i = 0; i < frames_measured; ++i) {
      // Declared outside the frame callback, so the receivers live until the frame has ended and
      // are destroyed outside the timed span.
      std::vector<OneShotReceiver<automation::Answer>> replies;
      // Queued before the frame starts, so building the requests does not count in the sample. The
      // deadline is read from the app's own clock and lies 30 seconds ahead, far beyond the frame
      // that takes the requests.
      if (busy) queue_requests(sender, replies, app.clock().now() + std::chrono::seconds(30));
      painted.harness.ui.frame([&](const ui::FrameInput& input) {
        // The clock starts inside the callback, which leaves out whatever the harness does around
        // it to begin and end the frame.
        const auto start = Clock::now();
        // Taking the requests is part of the busy frame's cost, so it sits inside the timed span,
        // ahead of the drawing.
        if (busy) benchmark::DoNotOptimize(take_automation_requests(app, &receiver, contact_snapshot(app.session())));
        show_desktop_frame(app, *painted.harness.main, input);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      });
    }
    report(state, micros);
  }
}
// Argument 0 is the idle case and 1 the busy one. A single iteration is enough, as it already
// holds 1000 frames, and report() overwrites the counters each time it is called. The benchmark's
// own time column covers the whole loop, queueing included, so the frame cost is in p50_us and
// p99_us.
BENCHMARK(BM_FrameBody)->Arg(0)->Arg(1)->ArgName("busy")->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames with the Layers group floating in a window of its own:
// the main window's frame and the float's, each in its own toolkit context,
// timed together.
void BM_FrameBodyWithFloatingGroup(benchmark::State& state) {
  PaintedApp painted;
  App& app = painted.app;
  // Native windows are switched on before the float command, and the frames after it give the app
  // the chance to open the window looked up below.
  app.dock.native.enabled = true;
  run_desktop_action(app, "window.command", json::Value{{"panel", "layers"}, {"operation", "float"}});
  painted.harness.frames(4);
  const auto found = find_tab(app.dock.layout, builtin_tab(PanelKind::layers));
  // A missing tab also yields end(), so the one test below covers both a tab that was not found
  // and a surface without a window.
  const auto entry = found ? app.dock.native.windows.find(found->surface) : app.dock.native.windows.end();
  if (entry == app.dock.native.windows.end()) {
    state.SkipWithError("the Layers group did not get a window");
    return;
  }
  windowing::NativeWindow& floating = *painted.harness.windows.find_window(entry->second.handle);
  test::HeadlessUi float_ui(ImVec2(320, 460));
  for (auto _ : state) {
    std::vector<double> micros;
    micros.reserve(frames_measured);
    for (int i = 0; i < frames_measured; ++i) {
      // Sums the two bodies of one round, so a sample is main window plus float and not two
      // separate samples.
      double spent = 0;
      painted.harness.ui.frame([&](const ui::FrameInput& input) {
        const auto start = Clock::now();
        show_desktop_frame(app, *painted.harness.main, input);
        spent += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      });
      float_ui.frame([&](const ui::FrameInput& input) {
        const auto start = Clock::now();
        show_native_window_body(app, floating, input);
        spent += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      });
      micros.push_back(spent);
    }
    report(state, micros);
  }
}
BENCHMARK(BM_FrameBodyWithFloatingGroup)->Iterations(1)->Unit(benchmark::kMillisecond);

// Uses the same sample count and percentile code as the app's runs, so the counters can be
// compared directly. Position and size are set again on each frame, which keeps the demo window
// filling the display.
void BM_ImGuiDemoWindow(benchmark::State& state) {
  test::HeadlessUi ui(ImVec2(1360, 920));
  for (auto _ : state) {
    std::vector<double> micros;
    micros.reserve(frames_measured);
    for (int i = 0; i < frames_measured; ++i) {
      ui.frame([&](const ui::FrameInput&) {
        const auto start = Clock::now();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1360, 920));
        ImGui::ShowDemoWindow();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      });
    }
    report(state, micros);
  }
}
BENCHMARK(BM_ImGuiDemoWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::desktop
BENCHMARK_MAIN();
