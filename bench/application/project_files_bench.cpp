// Saving and opening a native project of 16 layers against writing and
// reading the same bytes with one write and fsync, or one read, of a
// buffer held whole.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "application/files/project_reader.h"
#include "application/files/project_writer.h"
#include "engine/composition/derivation.h"
#include "engine/graph/default_graph.h"
#include "temporary_folder.h"

namespace tavelu::application {
namespace {

// Rasters, layer records and modes are all made from this one count, so they stay in step. At side
// 2048 the pixels alone take 16 * 2048 * 2048 * 4 bytes, or 256 MiB.
constexpr std::uint64_t kLayers = 16;

engine::Document project_document(std::uint64_t side) {
  engine::Document document = engine::create_blank_document(side, side);
  // Drops whatever rasters the blank document came with, so that the loop leaves exactly kLayers.
  document.layers.rasters.clear();
  // One generator runs on through all the layers, so their pixels differ, while the fixed seed
  // gives every benchmark the same ones. Its unsigned arithmetic relies on wrapping at 32 bits.
  std::uint32_t noise = 12345;
  for (std::uint64_t k = 0; k < kLayers; ++k) {
    engine::Raster raster;
    raster.pixels.resize(side * side);
    for (std::uint32_t& pixel : raster.pixels) pixel = noise = noise * 1103515245u + 12345u;
    document.layers.rasters.push_back(std::move(raster));
  }
  document.layers.records = engine::fresh_layer_records(kLayers);
  document.layers.next_layer_id = kLayers + 1;
  const std::vector<std::uint32_t> modes(kLayers, 0);
  document.compositing.graph = engine::default_linked_graph(modes);
  (void)engine::refresh_composition_state(document);
  return document;
}

// Returns what was read before end of file or an error, so a result shorter than `size` is the
// sign of failure; a file that can't be opened gives an empty buffer. BM_ReadSameBytes calls this
// inside its loop, so the zero fill of the buffer is timed too.
std::vector<std::uint8_t> read_whole(const std::filesystem::path& path, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::size_t at = 0;
  while (file >= 0 && at < size) {
    // One call may return less than was asked for, so the next carries on from `at`.
    const ssize_t got = ::read(file, bytes.data() + at, size - at);
    if (got <= 0) break;
    at += static_cast<std::size_t>(got);
  }
  if (file >= 0) ::close(file);
  bytes.resize(at);
  return bytes;
}

// Each pass saves to the same path, so from the second on the target already exists.
void BM_SaveProject(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-project");
  engine::Document document = project_document(side);
  const std::filesystem::path target = folder.path() / "a.tvl";
  for (auto _ : state) {
    if (!write_native_project(document, target, {}).ok()) return state.SkipWithError("the save failed");
  }
  // Counts the bytes of the finished file, not the pixels in memory, so the rate compares with
  // BM_WriteSameBytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(target)));
}

// One write of the whole file, fsync, close.
void BM_WriteSameBytes(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-project");
  engine::Document document = project_document(side);
  const std::filesystem::path target = folder.path() / "a.tvl";
  if (!write_native_project(document, target, {}).ok()) return state.SkipWithError("the save failed");
  const std::vector<std::uint8_t> bytes = read_whole(target, std::filesystem::file_size(target));
  const std::filesystem::path plain = folder.path() / "plain";
  for (auto _ : state) {
    // O_TRUNC empties the file left by the pass before; that is timed along with the write, fsync
    // and close.
    const int file = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || ::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(file) != 0)
      return state.SkipWithError("the plain write failed");
    ::close(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The file is saved once, before the loop, and nothing drops the page cache between passes.
// Destroying the opened project at the end of a pass is part of its time.
void BM_OpenProject(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-project");
  engine::Document document = project_document(side);
  const std::filesystem::path target = folder.path() / "a.tvl";
  if (!write_native_project(document, target, {}).ok()) return state.SkipWithError("the save failed");
  for (auto _ : state) {
    auto opened = read_native_project(target);
    if (!opened.ok()) return state.SkipWithError(opened.error().message.c_str());
    benchmark::DoNotOptimize(opened);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(target)));
}

// One read of the whole file into a buffer of its size.
void BM_ReadSameBytes(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-project");
  engine::Document document = project_document(side);
  const std::filesystem::path target = folder.path() / "a.tvl";
  if (!write_native_project(document, target, {}).ok()) return state.SkipWithError("the save failed");
  const std::size_t size = std::filesystem::file_size(target);
  for (auto _ : state) {
    auto bytes = read_whole(target, size);
    if (bytes.size() != size) return state.SkipWithError("the plain read failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// Real time, because waiting for the disk uses no processor time and would otherwise be missing
// from the rates.
BENCHMARK(BM_SaveProject)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteSameBytes)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenProject)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSameBytes)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
