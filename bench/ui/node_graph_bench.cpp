// One frame of the node-graph widget with N nodes and W wires, from
// NewFrame to Render on a Dear ImGui context without a window, beside plain
// Dear ImGui drawing the same frames, labels, pins and curves (the floor any
// widget over it pays) in the same run.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ui/node_graph/editor.h"

namespace {

using namespace tavelu::ui::node_graph;

struct BenchNode {
  int number = 0;
};

// The atlas belongs to this object and is lent to the context. The destructor body destroys the
// context first, and the atlas member goes after it.
class Context {
 public:
  Context() {
    atlas_.AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // With no renderer backend to build the font atlas, asking for its pixels bakes the glyphs
    // that text layout needs. The pixels themselves are not used.
    atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
    // A non-zero id is enough, since the draw data never reaches a renderer that would look the
    // texture up.
    atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
    context_ = ImGui::CreateContext(&atlas_);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name Dear ImGui neither loads nor saves window settings, so one run cannot
    // affect the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1920, 1080);
    io.DeltaTime = 1.0f / 60;
    io.MousePos = ImVec2(900, 500);  // over the graph: hit tests run every frame
  }
  ~Context() { ImGui::DestroyContext(context_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

 private:
  ImFontAtlas atlas_;
  ImGuiContext* context_ = nullptr;
};

// N nodes on a grid, two inputs and one output each, and W wires from a
// node to a later one.
NodeGraph<BenchNode> make_graph(int nodes, int wires) {
  NodeGraph<BenchNode> graph;
  // Eight columns keep the larger graph on the 1920 x 1080 display: node 63 sits at column 7, row
  // 7, which is (1610, 910).
  const int columns = 8;
  for (int i = 0; i < nodes; ++i)
    graph.insert(ImVec2(static_cast<float>(i % columns) * 230, static_cast<float>(i / columns) * 130), BenchNode{i});
  // The fixed seed gives both benchmarks the same wires for the same arguments.
  std::mt19937 random(7);
  // The stored count is tested, not the number of draws, so a draw that adds no wire is simply
  // repeated. The wanted count must be reachable or this never ends.
  while (static_cast<int>(graph.wires().size()) < wires) {
    // Leaves out the last node, which has no later one to reach. With 16 nodes, from is at most
    // 14, and the modulus below is then 1, giving node 15. Fewer than two nodes would make this
    // modulus zero.
    const auto from = static_cast<NodeIndex>(random() % static_cast<unsigned>(nodes - 1));
    const auto to = static_cast<NodeIndex>(from + 1 + random() % static_cast<unsigned>(nodes - 1 - static_cast<int>(from)));
    graph.wires().insert(Wire{OutPin{from, 0}, InPin{to, static_cast<std::uint32_t>(random() % 2)}});
  }
  return graph;
}

// The pin counts must agree with make_graph, which wires output 0 to input 0 or 1. The graph is
// held by reference and must outlive the viewer.
class BenchViewer final : public NodeGraphViewer {
 public:
  explicit BenchViewer(NodeGraph<BenchNode>& graph) : graph_(graph) {}
  std::size_t inputs(NodeIndex) override { return 2; }
  std::size_t outputs(NodeIndex) override { return 1; }
  void show_header(NodeIndex node) override { ImGui::Text("Blend · #%d", graph_[node].number); }
  PinLook show_input(InPin pin, std::span<const OutPin>) override {
    ImGui::TextUnformatted(pin.input == 0 ? "Background" : "Foreground");
    return PinLook{IM_COL32(180, 160, 230, 255)};
  }
  PinLook show_output(OutPin, std::span<const InPin>) override {
    ImGui::TextUnformatted("Image");
    return PinLook{IM_COL32(180, 160, 230, 255)};
  }

 private:
  NodeGraph<BenchNode>& graph_;
};

void begin_host() {
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1920, 1080));
  ImGui::Begin("Workflow", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
}

void end_host() {
  ImGui::End();
  ImGui::Render();
}

void NodeGraphFrame(benchmark::State& state) {
  Context context;
  NodeGraph<BenchNode> graph = make_graph(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  BenchViewer viewer(graph);
  // Untimed frames let state kept between frames settle before the measurement.
  for (int warm = 0; warm < 3; ++warm) {
    begin_host();
    show_node_graph(ImGui::GetID("graph"), graph, viewer);
    end_host();
  }
  for (auto _ : state) {
    begin_host();
    show_node_graph(ImGui::GetID("graph"), graph, viewer);
    end_host();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
}

// The same labels, frames, pins and curves with Dear ImGui alone: no
// layout cache, hit tests, channels or callbacks.
void PlainImGuiFrame(benchmark::State& state) {
  Context context;
  const int nodes = static_cast<int>(state.range(0));
  NodeGraph<BenchNode> graph = make_graph(nodes, static_cast<int>(state.range(1)));
  std::vector<ImVec2> outputs(static_cast<std::size_t>(nodes));
  // Input pins lie two to a node, so input 1 of node 5 is at 11. This needs node indexes below the
  // node count.
  std::vector<ImVec2> inputs(static_cast<std::size_t>(nodes) * 2);
  for (auto _ : state) {
    begin_host();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    // Channel 1 takes labels and pins, channel 0 frames and wires. A frame can then be added after
    // its labels and still end up beneath them.
    draw.ChannelsSplit(2);
    for (NodeIndex node : graph.indexes()) {
      const ImVec2 at = graph.placement(node).position;
      ImGui::PushID(static_cast<int>(node));
      draw.ChannelsSetCurrent(1);
      ImGui::SetCursorScreenPos(ImVec2(at.x + 8, at.y + 8));
      ImGui::BeginGroup();
      ImGui::Text("Blend · #%d", graph[node].number);
      ImGui::TextUnformatted("Background");
      ImGui::TextUnformatted("Foreground");
      ImGui::EndGroup();
      ImGui::SameLine();
      ImGui::TextUnformatted("Image");
      const ImVec2 max(at.x + 190, at.y + 90);
      inputs[node * 2] = ImVec2(at.x, at.y + 40);
      inputs[node * 2 + 1] = ImVec2(at.x, at.y + 60);
      outputs[node] = ImVec2(max.x, at.y + 40);
      for (const ImVec2& pin : {inputs[node * 2], inputs[node * 2 + 1], outputs[node]})
        draw.AddCircleFilled(pin, 5, IM_COL32(180, 160, 230, 255));
      draw.ChannelsSetCurrent(0);
      draw.AddRectFilled(at, max, IM_COL32(40, 40, 48, 255), 6);
      draw.AddRect(at, max, IM_COL32(90, 90, 100, 255), 6);
      ImGui::PopID();
    }
    // Wires come after the node loop because both ends must have their pin positions for this
    // frame. On channel 0 they cover the frames but stay under labels and pins.
    draw.ChannelsSetCurrent(0);
    for (const Wire& wire : graph.wires()) {
      const ImVec2 a = outputs[wire.out.node];
      const ImVec2 b = inputs[wire.in.node * 2 + wire.in.input];
      draw.AddBezierCubic(a, ImVec2(a.x + 60, a.y), ImVec2(b.x - 60, b.y), b, IM_COL32(180, 160, 230, 255), 2);
    }
    // Joins the channels back in order, 0 below 1, and has to happen before the window ends.
    draw.ChannelsMerge();
    end_host();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
}

// The pairs are nodes and wires, and must match the line below for the two results to compare.
BENCHMARK(NodeGraphFrame)->Args({16, 25})->Args({64, 100})->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainImGuiFrame)->Args({16, 25})->Args({64, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
