// The brush panel's frame with 64 saved brushes (their cards drawn from the
// rows in view, stroke pictures already shown), against Dear ImGui's own
// grid of 64 buttons; and one stroke preview rendered by the worker from
// request to texture.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <string>
#include <thread>

#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/panels/brush/brush_panel.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/brush/library/stroke_preview_worker.h"

namespace tavelu::desktop {
namespace {

const ImVec2 display(1360, 920);

void run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  if (!answer.ok()) std::abort();
}

void save_brushes(App& app, int count) {
  for (int i = 0; i < count; ++i) {
    auto captured = capture_current_brush(app.session(), app.runtime->registry);
    if (!captured.ok()) std::abort();
    PresetDraft draft = new_preset_draft(std::move(captured).value(), app.session().presets.token);
    draft.name = "Brush " + std::to_string(i + 1);
    run(app, "brush.presets.upsert", *preset_upsert_arguments(draft));
  }
}

void panel_window(App& app) {
  ImGui::SetNextWindowPos(ImVec2(1000, 40));
  ImGui::SetNextWindowSize(ImVec2(272, 860));
  ImGui::Begin("brush", nullptr, ImGuiWindowFlags_NoDecoration);
  show_brush_panel(app);
  ImGui::End();
}

void BM_BrushPanelWith64SavedBrushes(benchmark::State& state) {
  AppHarness harness("brush-library-bench");
  App& app = harness.start();
  save_brushes(app, 64);
  // Until the worker has answered every card in view.
  for (int i = 0; i < 200; ++i) {
    harness.ui.frame([&](const ui::FrameInput&) { panel_window(app); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto _ : state) harness.ui.frame([&](const ui::FrameInput&) { panel_window(app); });
}
BENCHMARK(BM_BrushPanelWith64SavedBrushes)->Unit(benchmark::kMicrosecond);

void BM_PlainImGuiButtonGrid(benchmark::State& state) {
  test::HeadlessUi ui(display);
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) names.push_back("Brush " + std::to_string(i + 1));
  const auto draw = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(1000, 40));
    ImGui::SetNextWindowSize(ImVec2(272, 860));
    ImGui::Begin("grid", nullptr, ImGuiWindowFlags_NoDecoration);
    for (int i = 0; i < 64; ++i) {
      if (i % 2 == 1) ImGui::SameLine();
      ImGui::Button(names[static_cast<std::size_t>(i)].c_str(), ImVec2(124, 52));
    }
    ImGui::End();
  };
  ui.frames(3, draw);
  for (auto _ : state) ui.frame(draw);
}
BENCHMARK(BM_PlainImGuiButtonGrid)->Unit(benchmark::kMicrosecond);

// Request to texture: the worker renders the strip through the painting
// library and the GUI thread uploads it.
void BM_StrokePreviewByTheWorker(benchmark::State& state) {
  AppHarness harness("stroke-preview-bench");
  App& app = harness.start();
  StrokePreviewWorker worker(app.environment.windows.textures(), nullptr, nullptr);
  for (auto _ : state) {
    const auto slot = worker.request(app, StrokePreviewSource{});
    if (!slot) std::abort();
    while (!worker.poll(*slot, true)) {
      if (dynamic_cast<StrokePreviewAnswer&>(*slot).state() == StrokePreviewAnswer::State::no_preview) std::abort();
      std::this_thread::yield();
    }
  }
}
BENCHMARK(BM_StrokePreviewByTheWorker)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
