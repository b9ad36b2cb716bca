// The journal recorder on a stroke segment, and the state hash against
// OpenSSL's SHA-256 over the same bytes.
//
// A segment touches 1 to 4 tiles of the bottom layer of a 4096 x 4096
// document with 1 or 16 layers (the layers above transparent); the composite
// of the touched tiles is recomputed, as the background writer does for a
// plain stack. Each entry is recorded against the state the previous one
// left, so its "before" is that state's known hash: what grows with the
// untouched tiles is the one state hash of the result.

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/forms/composition.h"
#include "engine/graph/default_graph.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::engine::replay {
namespace {

constexpr std::uint64_t kSide = 4096;

Metadata stack_metadata(std::uint64_t layers) {
  Metadata metadata;
  metadata.width = kSide;
  metadata.height = kSide;
  metadata.composition = snapshot_document_state(create_blank_document(64, 64));
  for (std::uint64_t i = 1; i < layers; ++i) {
    metadata.composition.layers.push_back(LayerComposition{});
    LayerRecord record;
    record.id = i + 1;
    metadata.composition.layer_metadata.push_back(record);
  }
  metadata.composition.next_layer_id = layers + 1;
  metadata.composition.graph = default_linked_graph(std::vector<std::uint32_t>(layers, 0));
  metadata.ui = json::Value::object();
  return metadata;
}

// The recorded blank document: every plane the transparent tile.
SharedReplayState blank_state(const Metadata& metadata, std::uint64_t layers) {
  auto state = std::make_shared<ReplayState>();
  state->metadata = clone_metadata(metadata);
  const std::uint64_t n = tile_count(kSide, kSide);
  state->layers = repeat_tile_plane(std::make_shared<const TilePlane>(TilePlane::filled(n, transparent_tile())), layers);
  state->composite = std::make_shared<const TilePlane>(TilePlane::filled(n, transparent_tile()));
  state->hash = replay_state_hash(*state);
  return state;
}

PointerSource segment_samples(std::uint64_t first) {
  PointerSource source;
  for (std::uint64_t i = 0; i < 64; ++i) {
    Pointer sample;
    sample.phase = PointerPhase::move;
    sample.x = static_cast<float>(first + i) * 0.5f;
    sample.y = 40.25f;
    sample.pressure = 0.5f;
    sample.time = static_cast<std::uint32_t>(first + i);
    sample.pen = true;
    source.samples.push_back(sample);
  }
  return source;
}

void BM_RecordStrokeSegment(benchmark::State& state) {
  const auto layers = static_cast<std::uint64_t>(state.range(0));
  const auto touched = static_cast<std::uint64_t>(state.range(1));
  Metadata metadata = stack_metadata(layers);
  SharedReplayState previous = blank_state(metadata, layers);
  Digest head = kChainInitialValue;
  std::uint64_t offset = 8;
  std::uint64_t sequence = 1;
  std::mt19937 random(7);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EntryRequest request;
    request.event.sequence = sequence;
    request.event.elapsed_ms = sequence * 16;
    request.event.source = segment_samples(sequence * 64);
    metadata.revision = sequence * 64;
    request.event.metadata = clone_metadata(metadata);
    request.layer_count = layers;
    for (std::uint64_t t = 0; t < touched; ++t) {
      std::vector<std::uint32_t> pixels(4096);
      for (std::uint32_t& pixel : pixels) pixel = 0xFF000000u | (random() & 0x00FFFFFFu);
      const std::uint64_t tile = (sequence * 4 + t) % tile_count(kSide, kSide);
      request.event.changes.push_back(
          Change{0, tile, std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels)), std::nullopt, false});
      request.damaged_tiles.push_back(tile);
    }
    state.ResumeTiming();
    auto prepared = record_replay_entry(std::move(request), *previous, head, offset);
    if (!prepared.ok()) return state.SkipWithError(prepared.error().message.c_str());
    state.PauseTiming();
    bytes += prepared->payload.size();
    head = prepared->chain;
    offset += 36 + prepared->payload.size();
    previous = std::move(prepared->state);
    ++sequence;
    state.ResumeTiming();
  }
  state.counters["payload_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The state hash of a 16-layer 4096 x 4096 state: 2.2 MB of tile digests
// after the metadata text.
void BM_StateHash(benchmark::State& state) {
  const auto layers = static_cast<std::uint64_t>(state.range(0));
  const SharedReplayState recorded = blank_state(stack_metadata(layers), layers);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Digest digest = replay_state_hash(*recorded);
    benchmark::DoNotOptimize(digest);
  }
  std::string text;
  (void)write_text(recorded->metadata, text);
  bytes = text.size() + (layers + 1) * tile_count(kSide, kSide) * sizeof(Digest);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// The outside baseline: OpenSSL's SHA-256 over one buffer of as many bytes.
void BM_OpenSslSha256(benchmark::State& state) {
  const auto layers = static_cast<std::uint64_t>(state.range(0));
  const SharedReplayState recorded = blank_state(stack_metadata(layers), layers);
  std::string text;
  (void)write_text(recorded->metadata, text);
  std::vector<std::uint8_t> buffer(text.size() + (layers + 1) * tile_count(kSide, kSide) * sizeof(Digest), 0x5A);
  for (auto _ : state) {
    Digest digest{};
    SHA256(buffer.data(), buffer.size(), digest.data());
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(buffer.size()) * state.iterations());
}

BENCHMARK(BM_RecordStrokeSegment)->ArgsProduct({{1, 16}, {1, 4}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateHash)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslSha256)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::engine::replay

BENCHMARK_MAIN();
