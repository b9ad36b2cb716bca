// The composition state of 16 layers in nested groups with masks and
// adjustments, through the built compositing library: a full derivation, a
// rebuilt composition cache, and a cache hit on an unchanged document.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compositing_backend.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/graph/default_graph.h"

namespace tavelu::engine {
namespace {

// Builds one fixed document of nested groups, masks and adjustments, and times deriving its
// composition state and keeping its composition cache. Each benchmark makes its own copy through
// nested_document, which installs the backend and refreshes the state once before any timing
// starts. The benchmarks then differ in what they discard inside the loop: the adjustment plans,
// the cache, or nothing. Those resets are part of the measured time.
constexpr uint64_t kLayers = 16;

using bench::built_backend;

GroupItem item(uint64_t id, GroupItemKind kind) { return {id, kind}; }

// The id picks the kind of adjustment, so the document's four ids cover four kinds: 1 gives
// curves, 2 a hue of 20, 3 a posterize with 4 + 3 = 7, and 4 levels starting at 4.
AdjustmentBody adjustment_body(uint64_t k) {
  AdjustmentBody body;
  body.name = "Adjustment " + std::to_string(k);
  body.node_type = "adjustment";
  switch (k % 4) {
    // The commas run in order: the default curves must exist before red is touched, and the point
    // is pushed before index 1 is overwritten. A default of two points would end with three: its
    // first, then 128, 150 and 255, 200.
    case 0: body.levels = Levels{static_cast<uint8_t>(k), 250, 1.2, 0, 255, {}}; break;
    case 1: body.curves = default_curves(), body.curves->red.points.push_back({255, 200}),
            body.curves->red.points[1] = {128, 150}; break;
    case 2: body.hsl = Hsl{10.0 * static_cast<double>(k), 5, -5}; break;
    default: body.quantization = Quantization{QuantizationEffect::posterize, 4 + static_cast<uint32_t>(k)}; break;
  }
  body.opacity = 200;
  return body;
}

// Layers 1..16 in two halves; each half is an isolated group holding a
// pass-through group, four layers and an adjustment, and the inner group
// holds four layers and an adjustment. Every group and every fourth layer is
// masked. The expansion fills 60 of the 64 graph nodes.
Document nested_document() {
  Document document = create_blank_document(256, 256);
  // Starts at 1 because the blank document already brings the first layer; layer ids are one above
  // the raster index.
  for (uint64_t k = 1; k < kLayers; ++k) {
    document.layers.rasters.push_back(Raster{std::vector<uint32_t>(document.pixel_count(), 0x80402010u)});
    document.layers.records.push_back(LayerRecord{"", std::nullopt, k + 1});
  }
  document.layers.next_layer_id = kLayers + 1;
  std::vector<uint32_t> modes;
  // Sixteen layers over twelve modes: layers 1 to 12 take modes 0 to 11, and layers 13 to 16 take
  // 0 to 3 again. The rasters and the graph are filled from this same list, so they agree.
  for (uint64_t k = 0; k < kLayers; ++k) modes.push_back(static_cast<uint32_t>(k % 12));
  for (uint64_t k = 0; k < kLayers; ++k) document.layers.rasters[k].blend_mode = modes[k];
  document.compositing.graph = default_linked_graph(modes);

  GroupTree tree;
  tree.version = 3;
  uint64_t next_adjustment = 1;
  const auto layers_from = [](uint64_t first) {
    std::vector<GroupItem> items;
    for (uint64_t id = first; id < first + 4; ++id) items.push_back(item(id, GroupItemKind::kLayer));
    return items;
  };
  // Ids follow from the half. Half 0 has outer group 1 with layers 5 to 8 and inner group 2 with
  // layers 1 to 4; half 1 has outer group 3 with layers 13 to 16 and inner group 4 with layers 9
  // to 12.
  for (uint64_t half = 0; half < 2; ++half) {
    const uint64_t outer_id = 2 * half + 1;
    const uint64_t inner_id = 2 * half + 2;
    const uint64_t first_layer = 8 * half + 1;
    Group inner;
    inner.id = inner_id;
    inner.name = "Inner";
    inner.compositing = GroupCompositing::kPassThrough;
    inner.opacity = 230;
    inner.children = layers_from(first_layer);
    // The adjustment is stored under the current id, and the id advances only when the child item
    // below has used it too. Both must name the same adjustment.
    tree.adjustments.push_back(Adjustment{next_adjustment, adjustment_body(next_adjustment)});
    inner.children.push_back(item(next_adjustment++, GroupItemKind::kAdjustment));
    Group outer;
    outer.id = outer_id;
    outer.name = "Outer";
    outer.blend_mode = 3;
    outer.children = {item(inner_id, GroupItemKind::kGroup)};
    for (const GroupItem& layer : layers_from(first_layer + 4)) outer.children.push_back(layer);
    tree.adjustments.push_back(Adjustment{next_adjustment, adjustment_body(next_adjustment)});
    outer.children.push_back(item(next_adjustment++, GroupItemKind::kAdjustment));
    tree.groups.push_back(std::move(outer));
    tree.groups.push_back(std::move(inner));
    // Only the outer group is a root; the inner one is reached through its parent's children.
    tree.roots.push_back(item(outer_id, GroupItemKind::kGroup));
  }
  tree.next_adjustment_id = next_adjustment;
  document.layers.groups = std::move(tree);
  // Groups 1 to 4 are in use, so 5 is the next free id.
  document.layers.next_group_id = 5;
  document.layers.next_adjustment_id = next_adjustment;

  MaskState& masks = document.masks.state;
  masks.version = 2;
  // Adds the mask in two parts, the metadata with its owner and density and the plane with its
  // samples, tied together by the same id.
  const auto add_mask = [&](MaskOwner owner, uint8_t density) {
    MaskMetadata metadata = allocate_mask_metadata(masks, owner);
    metadata.density = density;
    masks.items.push_back(metadata);
    MaskPlane plane;
    plane.id = metadata.id;
    plane.samples = MaskPlane::Explicit(document.pixel_count(), 128);
    document.masks.planes.push_back(std::move(plane));
  };
  // Masks layers 1, 5, 9 and 13, the first layer of each group; with the four group masks below
  // that makes eight.
  for (uint64_t k = 1; k <= kLayers; k += 4) add_mask({MaskOwnerKind::kLayer, k}, 255);
  for (uint64_t g = 1; g <= 4; ++g) add_mask({MaskOwnerKind::kGroup, g}, 200);
  document.compositing.backend = built_backend();
  // Stops the program on failure, since timings of a document that does not derive would mean
  // nothing.
  if (auto refreshed = refresh_composition_state(document); !refreshed.ok()) {
    std::fprintf(stderr, "the benchmark document does not derive: %s\n", refreshed.error().c_str());
    std::abort();
  }
  return document;
}

void BM_FullDerivation(benchmark::State& state) {
  Document document = nested_document();
  for (auto _ : state) {
    // A fresh derivation prepares every table anew.
    document.compositing.installed.adjustment_plans.reset();
    auto derived = derive_current_composition(document, document.masks.state);
    benchmark::DoNotOptimize(derived.ok());
  }
}
BENCHMARK(BM_FullDerivation)->Unit(benchmark::kMicrosecond);

// Leaves the installed adjustment plans in place, which is the one difference from
// BM_FullDerivation; the gap between the two is the cost of preparing them.
void BM_DerivationReusingPlans(benchmark::State& state) {
  Document document = nested_document();
  for (auto _ : state) {
    auto derived = derive_current_composition(document, document.masks.state);
    benchmark::DoNotOptimize(derived.ok());
  }
}
BENCHMARK(BM_DerivationReusingPlans)->Unit(benchmark::kMicrosecond);

void BM_CacheRebuild(benchmark::State& state) {
  Document document = nested_document();
  for (auto _ : state) {
    // Dropped on each iteration, so that every call has to build the cache again.
    document.compositing.cache.reset();
    auto rebuilt = ensure_composition_cache(document);
    benchmark::DoNotOptimize(rebuilt.ok());
  }
}
BENCHMARK(BM_CacheRebuild)->Unit(benchmark::kMicrosecond);

void BM_CacheHit(benchmark::State& state) {
  Document document = nested_document();
  // Fills the cache before timing; otherwise the first iteration would include the build.
  if (!ensure_composition_cache(document).ok()) std::abort();
  for (auto _ : state) {
    auto hit = ensure_composition_cache(document);
    benchmark::DoNotOptimize(hit.ok() && hit.value());
  }
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::engine

BENCHMARK_MAIN();
