// Structural edits on large documents through the built compositing library:
// merging the visible stack of 16 layers in a group tree, and a canvas size
// change of four layers at the pixel budget (each edit undone again outside
// the timing, so the history stays one step deep).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "compositing_backend.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/edits/canvas_geometry.h"
#include "engine/edits/group_merges.h"
#include "engine/graph/default_graph.h"
#include "engine/history/undo.h"

namespace tavelu::engine {
namespace {

using bench::built_backend;

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
  }
}

// `layers` half-transparent layers of side x side, different colours.
Document layered(uint64_t side, uint64_t layers) {
  Document document = create_blank_document(side, side);
  document.layers.rasters[0].pixels.assign(side * side, 0x80402010u);
  for (uint64_t k = 1; k < layers; ++k) {
    document.layers.rasters.push_back(
        Raster{std::vector<uint32_t>(side * side, 0x80000000u | static_cast<uint32_t>(k * 0x0F0E0Du))});
    document.layers.records.push_back(LayerRecord{"", std::nullopt, k + 1});
  }
  document.layers.next_layer_id = layers + 1;
  document.compositing.graph = default_linked_graph(raster_blend_modes(document));
  document.compositing.backend = built_backend();
  return document;
}

// 16 layers; layers 5..12 inside one isolated group at half opacity.
void BM_MergeVisible16(benchmark::State& state) {
  const auto side = static_cast<uint64_t>(state.range(0));
  Document document = layered(side, 16);
  GroupTree tree;
  tree.version = 2;
  Group group;
  group.id = 1;
  group.name = "Middle";
  group.opacity = 128;
  for (uint64_t id = 1; id <= 16; ++id) {
    if (id == 5) tree.roots.push_back({1, GroupItemKind::kGroup});
    if (id >= 5 && id <= 12) {
      group.children.push_back({id, GroupItemKind::kLayer});
    } else {
      tree.roots.push_back({id, GroupItemKind::kLayer});
    }
  }
  tree.groups.push_back(std::move(group));
  document.layers.groups = std::move(tree);
  document.layers.next_group_id = 2;
  require(refresh_composition_state(document).ok(), "composition");
  for (auto _ : state) {
    require(merge_visible_layers(document).ok(), "merge visible");
    state.PauseTiming();
    undo_document_edit(document);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeVisible16)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

// Four layers, cropped by 48 pixels on every side.
void BM_CanvasResize4(benchmark::State& state) {
  const auto side = static_cast<uint64_t>(state.range(0));
  Document document = layered(side, 4);
  require(refresh_composition_state(document).ok(), "composition");
  for (auto _ : state) {
    require(edit_canvas_geometry(document, side - 96, side - 96, -48, -48, {}).ok(), "canvas geometry");
    state.PauseTiming();
    undo_document_edit(document);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CanvasResize4)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::engine

BENCHMARK_MAIN();
