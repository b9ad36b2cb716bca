// The compact text of a full document state (16 layers' metadata, 64 graph
// nodes, 32 masks and a selection of side N), written and read by the
// document-state forms, beside nlohmann-json's dump and parse of the same
// text. Bytes per second are of that text. Reading decodes the selection
// (inflating N x N bytes), which a parse into a value tree does not.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/forms/composition.h"

namespace tavelu::engine {
namespace {

// The values come from loop indices, so the same side gives the same state on each call. Side
// changes the selection alone; layers, graph and masks keep their size.
Composition full_state(std::uint64_t side) {
  Composition c;
  c.document_info.resolution_ppi = 300;
  for (std::uint32_t i = 0; i < 16; ++i) {
    LayerRecord layer;
    layer.id = i + 1;
    // The quotes must be escaped in the text, so both writing and reading go through string
    // escapes for each layer.
    layer.name = "Layer " + std::to_string(i + 1) + " \"ink\"";
    layer.color_label = static_cast<ColorLabel>(i % 8);
    layer.pixel_locked = i % 3 == 0;
    c.layer_metadata.push_back(layer);
    // Pushed in step with layer_metadata: index i means the same layer in both lists.
    c.layers.push_back(LayerComposition{1, static_cast<std::uint8_t>(255 - i), i % 26});
  }
  c.graph.enabled = true;
  for (std::uint32_t i = 0; i < 64; ++i) {
    Node node;
    node.id = i;
    node.position = {static_cast<float>(i) * 240.1f, static_cast<float>(i % 7) * 0.3f};
    // The remainder picks one of four kinds, 16 nodes of each. Layer nodes have i = 0, 4, 8 and so
    // on, so i % 16 yields just 0, 4, 8 and 12.
    if (i % 4 == 0) node.kind = NodeKind::Layer{i % 16};
    if (i % 4 == 1) node.kind = NodeKind::Blend{static_cast<BlendMode>(i % 26), 0.75f};
    if (i % 4 == 2) node.kind = NodeKind::Levels{};
    if (i % 4 == 3) node.kind = NodeKind::Curves{};
    node.node_type = "compositing.node";
    c.graph.nodes.push_back(node);
    if (i > 0) c.graph.edges.push_back(Edge{i - 1, i, i % 2});
  }
  c.raster_masks.version = 1;
  for (std::uint64_t i = 0; i < 32; ++i) {
    MaskMetadata mask;
    mask.id = i + 1;
    // Owner ids run from 1 to 16 like the layer ids above, so each layer owns two masks: i = 0 and
    // i = 16 both give owner 1.
    mask.owner = MaskOwner{MaskOwnerKind::kLayer, i % 16 + 1};
    mask.density = static_cast<std::uint8_t>(i * 7);
    c.raster_masks.items.push_back(mask);
  }
  c.raster_masks.next_id = 33;
  std::vector<std::uint8_t> coverage(side * side);
  // Fills a hard-edged disc with a radius of a third of the side: for 64 the limit is 4096 / 9 =
  // 455, about 21 pixels. Left of or above the centre the unsigned difference wraps, but its
  // square modulo 2^64 is still right: 30 - 32 squares to 4.
  for (std::uint64_t y = 0; y < side; ++y)
    for (std::uint64_t x = 0; x < side; ++x)
      coverage[y * side + x] = (x - side / 2) * (x - side / 2) + (y - side / 2) * (y - side / 2) < side * side / 9 ? 255 : 0;
  c.selection.current = encode_selection_wire(side, side, std::move(coverage)).value();
  return c;
}

// Keeps one state, that of the last side asked for; -1 matches no side, so the first call builds.
// The library may call a benchmark several times to settle its iteration count, and this spares a
// rebuild each time. A call with another side overwrites the object behind references handed out
// earlier.
const Composition& state_of(std::int64_t side) {
  static std::int64_t made = -1;
  static Composition state;
  if (made != side) {
    state = full_state(static_cast<std::uint64_t>(side));
    made = side;
  }
  return state;
}

std::string text_of_state(std::int64_t side) {
  std::string text;
  (void)write_text(state_of(side), text);
  return text;
}

void BM_WriteCompositionText(benchmark::State& state) {
  const Composition& composition = state_of(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text;
    // Each iteration starts a new string with little room, so growing it to the full text is part
    // of the measured time.
    text.reserve(128);
    if (!write_text(composition, text).ok()) state.SkipWithError("write failed");
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * size));
}

void BM_ReadCompositionText(benchmark::State& state) {
  const std::string text = text_of_state(state.range(0));
  for (auto _ : state) {
    auto read = read_text<Composition>(text);
    if (!read.ok()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * text.size()));
}

// The part of reading that a parse into a tree does not do.
void BM_DecodeSelection(benchmark::State& state) {
  // Points into the cached state, so no other side may be requested while the loop runs.
  // full_state fills current, which makes the dereference valid.
  const SelectionWire& wire = *state_of(state.range(0)).selection.current;
  for (auto _ : state) {
    auto decoded = decode_selection_wire(wire.width, wire.height, wire.deflate_hex);
    if (!decoded.ok()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded);
  }
  // Counts decoded bytes, one per pixel, not characters of text, so this rate does not compare
  // directly with the others.
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * wire.width * wire.height));
}

void BM_NlohmannDump(benchmark::State& state) {
  // Parsed once before the loop, so only dump is timed.
  const nlohmann::json value = nlohmann::json::parse(text_of_state(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = value.dump();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * size));
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string text = text_of_state(state.range(0));
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) * text.size()));
}

// The smallest selection first: it is the size the smoke run takes.
void sides(benchmark::internal::Benchmark* bench) { bench->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond); }

BENCHMARK(BM_WriteCompositionText)->Apply(sides);
BENCHMARK(BM_NlohmannDump)->Apply(sides);
BENCHMARK(BM_ReadCompositionText)->Apply(sides);
BENCHMARK(BM_NlohmannParse)->Apply(sides);
BENCHMARK(BM_DecodeSelection)->Apply(sides);

}  // namespace
}  // namespace tavelu::engine

BENCHMARK_MAIN();
