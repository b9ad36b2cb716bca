// Loading a sealed replay archive (every record's chain value, inflate,
// entry reading, the state re-derived and both state hashes checked, the
// footer, then the records copied into a new live journal) beside the
// least any reader does with the same bytes: OpenSSL's SHA-256 over each
// record's chain input and zlib's inflate of each payload.
//
// The journal is a painting session's: 1 to 10,000 stroke segments on one
// layer of a 1200 x 900 canvas (the console's), each painting 64 random
// dabs into 1 or 2 tiles, the composite recomputed by the recorder.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "application/replay/replay_archive.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::application {
namespace {

namespace replay = engine::replay;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kWidth = 1200;
constexpr std::uint64_t kHeight = 900;

engine::Metadata document_metadata() {
  engine::Metadata metadata;
  metadata.width = kWidth;
  metadata.height = kHeight;
  metadata.composition = engine::snapshot_document_state(engine::create_blank_document(kWidth, kHeight));
  metadata.selected_tool = "brush";
  metadata.ui = json::Value::object();
  return metadata;
}

// 64 move samples along one row, x stepping by 1 and wrapping at the canvas width: with `first` at
// 1152, samples 0 to 47 run from x 1152 to 1199 and sample 48 is back at 0.
replay::PointerSource segment(std::uint64_t first) {
  replay::PointerSource source;
  for (std::uint64_t i = 0; i < 64; ++i) {
    engine::Pointer sample;
    sample.phase = engine::PointerPhase::move;
    sample.x = static_cast<float>((first + i) % kWidth);
    sample.y = 40.25f;
    sample.pressure = 0.5f;
    sample.time = static_cast<std::uint32_t>(first + i);
    sample.pen = true;
    source.samples.push_back(sample);
  }
  return source;
}

// A sealed archive of a genesis and `entries` - 1 stroke segments.
Bytes record_archive(std::uint64_t entries) {
  ReplayRecorder recorder;
  auto created = create_journal_file();
  if (!created.ok()) std::abort();
  recorder.journal_path = created->path;
  recorder.journal_file = std::move(created->file);
  if (!recorder.journal_file.write_all_at(0, replay::kJournalMagic).ok()) std::abort();
  engine::Metadata metadata = document_metadata();
  // The state before the first entry is given nothing but metadata; the genesis entry, marked
  // `replace`, brings the tiles.
  auto empty = std::make_shared<replay::ReplayState>();
  empty->metadata = replay::clone_metadata(metadata);
  recorder.committed_state = std::move(empty);

  const std::uint64_t tiles = replay::tile_count(kWidth, kHeight);
  std::map<std::uint64_t, std::vector<std::uint32_t>> layer;
  std::mt19937 random(41);
  for (std::uint64_t sequence = 0; sequence < entries; ++sequence) {
    replay::EntryRequest request;
    request.event.sequence = sequence;
    request.event.elapsed_ms = sequence * 16;
    request.layer_count = 1;
    // The genesis lists every tile with a one-value buffer of 0, where stroke entries carry the
    // full pixels of each tile they change.
    if (sequence == 0) {
      request.event.source = replay::GenesisSource{"0.21.0", json::Value::object()};
      request.event.replace = true;
      for (std::uint64_t t = 0; t < tiles; ++t) {
        request.event.changes.push_back(
            replay::Change{0, t, std::make_shared<const std::vector<std::uint32_t>>(1, 0u), std::nullopt, false});
        request.damaged_tiles.push_back(t);
      }
    } else {
      request.event.source = segment(sequence * 64);
      metadata.revision = sequence * 64;
      // Steps 3 tiles per segment and wraps at the tile count. Odd sequences take two tiles and
      // even ones one, and a second tile past the last is left out: with more than 6 tiles,
      // sequence 1 takes tiles 3 and 4, sequence 2 takes tile 6.
      const std::uint64_t first = (sequence * 3) % tiles;
      for (std::uint64_t t = first; t < first + 1 + sequence % 2 && t < tiles; ++t) {
        const replay::TileRect rect = replay::tile_rect(kWidth, kHeight, t);
        std::vector<std::uint32_t>& pixels = layer[t];
        // Fills with 0 the first time a tile is used; after that the size already matches, and new
        // dabs go over the earlier ones.
        pixels.resize(rect.pixels(), 0);
        for (int dab = 0; dab < 64; ++dab) {
          const std::uint64_t at = random() % rect.pixels();
          const std::uint32_t color = 0xFF000000u | (random() & 0x00FFFFFFu);
          // A dab is a run of 3 pixels in the tile's buffer, cut off at its end, so one starting
          // at the last index paints a single pixel.
          for (std::uint64_t k = at; k < std::min(at + 3, rect.pixels()); ++k) pixels[k] = color;
        }
        // The change gets its own copy, because later segments go on painting in `pixels` and must
        // not alter an entry already recorded.
        request.event.changes.push_back(
            replay::Change{0, t, std::make_shared<const std::vector<std::uint32_t>>(pixels), std::nullopt, false});
        request.damaged_tiles.push_back(t);
      }
    }
    request.event.metadata = replay::clone_metadata(metadata);
    // Each entry is prepared against the recorder's current state, head hash and offset, so it has
    // to be appended before the next one is prepared.
    auto prepared = replay::record_replay_entry(std::move(request), *recorder.committed_state, recorder.head_hash,
                                                recorder.committed_offset);
    if (!prepared.ok() || !append_record_synchronously(recorder, std::move(prepared).value()).ok()) std::abort();
  }
  auto sealed = seal_journal_archive(recorder);
  if (!sealed.ok()) std::abort();
  return std::move(sealed).value();
}

// The library may call a benchmark function several times while it settles the iteration count, so
// each archive is recorded once and shared by the three benchmarks. A std::map never moves its
// elements, so references handed out stay valid as more are added.
const Bytes& archive_of(std::uint64_t entries) {
  static std::map<std::uint64_t, Bytes> made;
  auto found = made.find(entries);
  if (found == made.end()) found = made.emplace(entries, record_archive(entries)).first;
  return found->second;
}

// Items include the genesis entry, and bytes are those of the sealed archive, not of the inflated
// payloads.
void report(benchmark::State& state, const Bytes& archive, std::uint64_t entries) {
  state.SetItemsProcessed(static_cast<std::int64_t>(entries) * state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(archive.size()) * state.iterations());
}

void BM_LoadArchive(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const Bytes& archive = archive_of(entries);
  for (auto _ : state) {
    auto loaded = load_replay_archive(archive);
    if (!loaded.ok()) return state.SkipWithError(loaded.error().message.c_str());
    benchmark::DoNotOptimize(loaded);
  }
  report(state, archive, entries);
}

// replay.verify's check: the archive sealed from a live journal, read back whole.
void BM_VerifyArchive(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const Bytes& archive = archive_of(entries);
  for (auto _ : state) {
    auto checked = check_replay_archive(archive);
    if (!checked.ok()) return state.SkipWithError(checked.error().message.c_str());
    benchmark::DoNotOptimize(checked);
  }
  report(state, archive, entries);
}

// The outside baseline: each record's chain input hashed and its payload
// inflated whole, nothing else.
void BM_Sha256AndInflate(benchmark::State& state) {
  const auto entries = static_cast<std::uint64_t>(state.range(0));
  const Bytes& archive = archive_of(entries);
  std::vector<std::uint8_t> text(1 << 20);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  for (auto _ : state) {
    // Goes into each hash as the previous record's digest and receives the new one, so the records
    // have to be taken in order.
    std::uint8_t chain[32] = {};
    std::size_t at = 8;
    while (true) {
      // The length is little-endian, put together by bytes so that neither alignment nor host
      // order matters: 2C 01 00 00 gives 300, and the next record starts 336 bytes on.
      const std::uint32_t length = static_cast<std::uint32_t>(archive[at]) | static_cast<std::uint32_t>(archive[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(archive[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(archive[at + 3]) << 24;
      // A length of 0 ends the records; what follows it is not read here.
      if (length == 0) break;
      unsigned int size = 0;
      EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
      EVP_DigestUpdate(context, chain, sizeof chain);
      EVP_DigestUpdate(context, &archive[at], 4);
      // The payload is hashed as stored, still compressed. The 32 bytes between length and payload
      // are skipped, and the digest is not compared with them.
      EVP_DigestUpdate(context, &archive[at + 36], length);
      EVP_DigestFinal_ex(context, chain, &size);
      z_stream stream{};
      // Negative window bits select raw deflate, with no zlib header or checksum.
      inflateInit2(&stream, -15);
      stream.next_in = const_cast<Bytef*>(&archive[at + 36]);
      stream.avail_in = length;
      int status = Z_OK;
      // Z_OK means there may be more to inflate, so the same 1 MiB buffer is filled again from its
      // start. A payload that stops short ends the loop with another code and fails the check
      // below.
      while (status == Z_OK) {
        stream.next_out = text.data();
        stream.avail_out = static_cast<uInt>(text.size());
        status = inflate(&stream, Z_NO_FLUSH);
      }
      inflateEnd(&stream);
      if (status != Z_STREAM_END) return state.SkipWithError("inflate");
      at += 36 + length;
    }
    benchmark::DoNotOptimize(chain);
  }
  EVP_MD_CTX_free(context);
  report(state, archive, entries);
}

// The counts include the genesis, so these archives hold 9 and 9999 stroke segments.
BENCHMARK(BM_LoadArchive)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyArchive)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256AndInflate)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
