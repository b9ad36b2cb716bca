// One headless frame of the Nodes tab's graph editor over a 16-layer default
// stack with two curves nodes open (their editors drawn, no backend), and the
// counter `editor_ms`, the time inside the editor alone. The outside
// baseline draws as many Dear ImGui child windows with a label and a slider
// each, and two 256-point PlotLines for the curves.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <vector>

#include "desktop/panels/nodes/graph_editor.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "desktop/panels/nodes/working_graph.h"
#include "support/headless_frames.h"

namespace tavelu::desktop::nodes {
namespace {

using Clock = std::chrono::steady_clock;

const ImVec2 display(1360, 920);

// Describes the node type by hand, so the benchmark needs no plugin registry. The id has to match
// the one given to the nodes inserted in Stack(), since that is how a node refers to its type.
application::NodeDescriptorMap curves_type() {
  plugins::NodeTypeDescriptor type;
  type.id = "compositing.curves";
  type.owner = "compositing";
  type.title = "Curves";
  type.category = "image";
  type.binding = plugins::ImageBinding{"curves", json::Value::object()};
  application::NodeDescriptorMap types;
  types.emplace(type.id, std::move(type));
  return types;
}

// Holds the working graph and the time spent in the editor. types comes first, so it is filled by
// the time the constructor body passes its address on.
struct Stack {
  application::NodeDescriptorMap types = curves_type();
  NodesTabState state;
  double editor_seconds = 0;

  Stack() {
    const std::vector<std::uint32_t> layers(16, 0);
    const engine::Graph empty;
    // The source graph is empty and the layer list has 16 entries, so the graph that results is
    // the default stack for 16 layers.
    load_working_graph(state, WorkingGraphSource{empty, layers, 1, 0}, false, &types);
    int added = 0;
    for (const auto slot : state.widget.indexes()) {
      // Skips nodes that are not layers, and skips the rest once two curves nodes are in.
      if (!state.widget[slot].kind.is<engine::NodeKind::Layer>() || added == 2) continue;
      WorkingGraph& graph = state.widget;
      // Taken by value, so the position stays usable whatever the insertion does to the graph's
      // storage. The offset of 260 is more than the node width of 156 set in draw(), which puts
      // the new node clear to the right of its layer.
      const ImVec2 at = graph.placement(slot).position;
      auto curves = insert_widget_node(graph, ImVec2(at.x + 260, at.y),
                                       engine::Node{"compositing.curves", 0, {}, engine::NodeKind::Curves{}});
      // Counts successful insertions only; if one is refused, the next layer node gets a try.
      if (curves) ++added;
    }
  }

  void draw() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("nodes", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    // Built afresh on each frame from the current state. This happens before the clock starts, so
    // it is not part of editor_seconds.
    NodesViewerContext context;
    context.node_types = &types;
    context.layer_count = 16;
    context.node_width = 156;
    context.linked = state.linked;
    context.area_width = display.x;
    context.area_height = display.y;
    context.fit_requested = state.fit_requested;
    const auto start = Clock::now();
    show_compositing_graph_editor(ImGui::GetID("document-nodes"), state.widget, context);
    editor_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    // A fit request is handed to the editor for one frame and then dropped. Left set, it would ask
    // for a new fit on every frame and the timed frames would include that work.
    state.fit_requested = false;
    ImGui::End();
  }
};

void BM_NodesTabSixteenLayersTwoCurves(benchmark::State& state) {
  test::HeadlessUi ui(display);
  Stack stack;
  ui.frames(3, [&](const ui::FrameInput&) { stack.draw(); });
  // Discards the time gathered in the warm-up frames, which are not in state.iterations() and
  // would otherwise raise the mean.
  stack.editor_seconds = 0;
  for (auto _ : state) ui.frame([&](const ui::FrameInput&) { stack.draw(); });
  // Mean milliseconds per frame: 0.5 s gathered over 1000 iterations gives 0.5. The benchmark's
  // own time column covers the whole headless frame instead.
  state.counters["editor_ms"] =
      benchmark::Counter(stack.editor_seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NodesTabSixteenLayersTwoCurves)->Unit(benchmark::kMicrosecond);

void BM_PlainImGuiChildWindows(benchmark::State& state) {
  test::HeadlessUi ui(display);
  Stack stack;
  // The stack is built just for its node count and is not drawn here. Taking the count from it
  // keeps the two benchmarks in step if the default stack changes.
  const std::size_t nodes = stack.state.widget.size();
  std::vector<float> values(nodes, 0.5f);
  float curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<float>(i);
  double seconds = 0;
  const auto draw = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("plain", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const auto start = Clock::now();
    for (std::size_t k = 0; k < nodes; ++k) {
      // The child and the slider have the same labels for all nodes, so the pushed index is what
      // keeps their ids apart.
      ImGui::PushID(static_cast<int>(k));
      // Lays the children out eight to a row in cells of 160 × 150, a little larger than the 150 ×
      // 140 child. Node 9 lands at (160, 150), and a full row spans 1280 of the 1360 pixels.
      ImGui::SetCursorPos(ImVec2(static_cast<float>(k % 8) * 160.0f, static_cast<float>(k / 8) * 150.0f));
      ImGui::BeginChild("node", ImVec2(150, 140), true);
      ImGui::TextUnformatted("Layer");
      ImGui::SliderFloat("##v", &values[k], 0.0f, 1.0f);
      // The first two children get a plot, matching the two curves nodes of the other benchmark.
      if (k < 2) ImGui::PlotLines("##curve", curve, 256, 0, nullptr, 0.0f, 255.0f, ImVec2(130, 80));
      ImGui::EndChild();
      ImGui::PopID();
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ImGui::End();
  };
  ui.frames(3, draw);
  // Reset after the warm-up, for the same reason as in the benchmark above. The counter has the
  // same name there, so the results line up in one column.
  seconds = 0;
  for (auto _ : state) ui.frame(draw);
  state.counters["editor_ms"] = benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlainImGuiChildWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop::nodes
BENCHMARK_MAIN();
