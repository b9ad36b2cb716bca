// One headless frame of the default workspace's dock area (seven tabs in
// five leaves, with empty panel bodies): the whole frame per iteration, and
// the counter `dock_ms`, the time inside show_main_dock_area alone. The
// outside baseline draws the same five groups at the same places with Dear
// ImGui's own child windows and tab bars.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <vector>

#include "desktop/docking/default_layout.h"
#include "desktop/docking/dock_hosts.h"
#include "desktop/docking/dock_scene.h"
#include "desktop/docking/windows_state.h"
#include "support/headless_frames.h"

namespace tavelu::desktop {
namespace {

using Clock = std::chrono::steady_clock;

const ImVec2 display(1360, 920);

struct DockFrame {
  plugins::PluginRegistry registry;
  configuration::Appearance appearance;
  DockColours colours = testing::graphite();
  GroupChromeRecord chrome;
  NativeWindowReports native_windows;
  json::Value actual;
  DockLayout layout = build_default_dock_layout(appearance, display.x - 2 * appearance.outer_padding);
  double dock_seconds = 0;

  DockFrame() { registry.panels = testing::builtin_panels(); }

  void draw() {
    chrome.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(appearance.outer_padding, appearance.outer_padding));
    ImGui::Begin("central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar();
    DockServices services{.registry = registry,
                          .appearance = appearance,
                          .colours = colours,
                          .plain_colours = colours,
                          .windows_actual = actual.is_null() ? nullptr : &actual,
                          .chrome = chrome,
                          .document = {},
                          .fonts = {},
                          .window = {},
                          .send = [](Action) {},
                          .draw_body = [](const PanelBody&) {}};
    const auto start = Clock::now();
    const DockAreaReport report = show_main_dock_area(services, MainDockAreaInputs{layout, layout, false});
    dock_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(report.bars.data());
    ImGui::End();
  }
};

void BM_DefaultDockArea(benchmark::State& state) {
  test::HeadlessUi ui(display);
  DockFrame dock;
  // Published once, as the frame body does when the windows change.
  ui.frame([&](const ui::FrameInput&) { dock.draw(); });
  dock.actual = windows_actual_value(WindowsStateSources{dock.layout, dock.registry.panels, dock.chrome, dock.native_windows});
  ui.frames(3, [&](const ui::FrameInput&) { dock.draw(); });
  dock.dock_seconds = 0;
  for (auto _ : state) ui.frame([&](const ui::FrameInput&) { dock.draw(); });
  state.counters["dock_ms"] =
      benchmark::Counter(dock.dock_seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DefaultDockArea)->Unit(benchmark::kMicrosecond);

// Dear ImGui's own chrome for the same groups: a child window per leaf at
// the dock area's place, a tab bar with the leaf's tabs, an empty body.
void BM_PlainImGuiTabBars(benchmark::State& state) {
  test::HeadlessUi ui(display);
  DockFrame dock;
  ui.frames(2, [&](const ui::FrameInput&) { dock.draw(); });
  struct Group {
    DockRect rect;
    std::vector<const char*> tabs;
  };
  std::vector<Group> groups;
  static constexpr const char* names[] = {"Canvas", "Tools",  "Tool Options", "Color",    "Brush",
                                          "Navigator", "Layers", "Node Editor", "Workflow", "Plugin"};
  for (const DockNode& node : std::get<MainSurface>(dock.layout.surfaces[0]).tree.nodes) {
    if (const DockLeaf* leaf = leaf_of(node)) {
      Group group{leaf->rect, {}};
      for (const PanelTab& tab : leaf->tabs) group.tabs.push_back(names[static_cast<std::size_t>(tab.kind)]);
      groups.push_back(group);
    }
  }
  double seconds = 0;
  const auto draw = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const auto start = Clock::now();
    for (const Group& group : groups) {
      ImGui::SetCursorScreenPos(ImVec2(group.rect.min.x, group.rect.min.y));
      ImGui::BeginChild(group.tabs[0], ImVec2(group.rect.max.x - group.rect.min.x, group.rect.max.y - group.rect.min.y),
                        true);
      if (ImGui::BeginTabBar("tabs")) {
        for (const char* tab : group.tabs) {
          if (ImGui::BeginTabItem(tab)) ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
      }
      ImGui::EndChild();
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ImGui::End();
  };
  ui.frames(3, draw);
  seconds = 0;
  for (auto _ : state) ui.frame(draw);
  state.counters["dock_ms"] = benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlainImGuiTabBars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop
BENCHMARK_MAIN();
