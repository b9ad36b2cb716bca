// One headless frame of the Layers panel over a document of 16 layers in
// 8 groups with a search filter in effect (its query cached, as in every
// frame after the first), against the outside baseline: Dear ImGui's own
// search field and one selectable row per item, the same 24 rows.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layers_panel.h"
#include "ui/widgets/string_input.h"

namespace tavelu::desktop {
namespace {

const ImVec2 display(1360, 920);

// Aborts the process when an action fails, so a document with missing layers or groups is not
// measured by mistake.
void run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  if (!answer.ok()) std::abort();
}

// The rectangle ends at x = 1272 and y = 900, inside the 1360 × 920 display. BM_PlainImGuiRows
// uses the same position and size, so both lists get equal room.
void panel_window(App& app) {
  ImGui::SetNextWindowPos(ImVec2(1000, 40));
  ImGui::SetNextWindowSize(ImVec2(272, 860));
  ImGui::Begin("layers", nullptr, ImGuiWindowFlags_NoDecoration);
  show_layers_panel(app);
  ImGui::End();
}

// Builds the document through actions, stores the filter, warms up, and then times whole frames;
// there is no separate counter for the panel alone.
void BM_LayersPanelFrame(benchmark::State& state) {
  AppHarness harness("layers-bench");
  App& app = harness.start();
  for (int i = 0; i < 15; ++i) run(app, "layer.add", json::Value::object());
  // A reference, not a copy: the ids are read from the live document after each group.create. The
  // loop needs at least 16 records, which the 15 additions give together with the layer the
  // document starts with.
  const auto& records = app.session().document.layers.records;
  for (std::size_t g = 0; g < 8; ++g) {
    json::Value members = json::Value::array();
    // Group g takes records 2g and 2g + 1, so g = 0 takes 0 and 1, g = 7 takes 14 and 15, and no
    // layer is put in two groups.
    for (std::size_t k = 0; k < 2; ++k) members.push_back(json::Value{{"kind", "layer"}, {"id", records[2 * g + k].id}});
    run(app, "group.create", json::Value{{"members", std::move(members)}, {"name", "Group " + std::to_string(g + 1)}});
  }
  // The filter is stored in a frame of its own, under the document's identity, so it is in place
  // before the panel is first drawn.
  harness.ui.frame([&](const ui::FrameInput&) {
    store_layer_filter(app.session().document.identity, LayerFilter{"layer", 2, 2, 0, 255});
  });
  // These untimed frames absorb the first evaluation of the query, leaving the timed loop with the
  // cached case.
  harness.ui.frames(3, [&](const ui::FrameInput&) { panel_window(app); });
  for (auto _ : state) harness.ui.frame([&](const ui::FrameInput&) { panel_window(app); });
}
BENCHMARK(BM_LayersPanelFrame)->Unit(benchmark::kMicrosecond);

// The 24 rows stand for 16 layers plus 8 groups. The query text is drawn in the field but filters
// nothing here, so the baseline carries no search cost.
void BM_PlainImGuiRows(benchmark::State& state) {
  test::HeadlessUi ui(display);
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) names.push_back("Layer " + std::to_string(i + 1));
  std::string query = "layer";
  // Lives outside the lambda, as does the query, so the state carries over from frame to frame as
  // it would in a real list.
  int selected = 0;
  const auto draw = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(1000, 40));
    ImGui::SetNextWindowSize(ImVec2(272, 860));
    ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration);
    ui::input_text_with_hint("##search", "Find Layers", query);
    ImGui::BeginChild("list");
    for (int i = 0; i < 24; ++i) {
      ImGui::PushID(i);
      if (ImGui::Selectable(names[static_cast<std::size_t>(i)].c_str(), i == selected, 0, ImVec2(0, 26))) selected = i;
      ImGui::PopID();
    }
    // Dear ImGui requires EndChild whatever BeginChild returned, so the call is unconditional.
    ImGui::EndChild();
    ImGui::End();
  };
  ui.frames(3, draw);
  for (auto _ : state) ui.frame(draw);
}
BENCHMARK(BM_PlainImGuiRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
