// Session clipboard copy and paste of one whole layer through execute_action,
// against what they cannot avoid: OpenSSL's SHA-256 of the same bytes plus
// a memcpy of them into fresh memory. A copy moves the block once and
// digests it; a paste moves it once into a new canvas-sized layer.
// `copy_ratio` is (SHA-256 + memcpy) over the copy's time, `paste_ratio`
// memcpy over the paste's time: 1 means as fast as what cannot be avoided.

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "application/builtin_session.h"
#include "engine/history/undo.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_ClipboardCopyAndPasteOfALayer(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::BuiltinSession s(side, side);
  s.paint_patterns(3);
  const std::size_t bytes = s.document().pixel_count() * sizeof(std::uint32_t);
  double copy = 0, paste = 0, sha = 0, move = 0;
  for (auto _ : state) {
    const auto copied = Clock::now();
    auto copy_answer = execute_action(s.session, Action{"clipboard.copy", json::Value::object(), {}}, false);
    copy += seconds_since(copied);
    if (!copy_answer.ok()) return state.SkipWithError(copy_answer.error().message.c_str());
    const auto pasted = Clock::now();
    auto paste_answer = execute_action(s.session, Action{"clipboard.paste_in_place", json::Value::object(), {}}, false);
    paste += seconds_since(pasted);
    if (!paste_answer.ok()) return state.SkipWithError(paste_answer.error().message.c_str());
    engine::undo_document_edit(s.document());

    const std::vector<std::uint32_t>& plane = s.document().layers.rasters[0].pixels;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    const auto hashed = Clock::now();
    SHA256(reinterpret_cast<const unsigned char*>(plane.data()), bytes, digest);
    sha += seconds_since(hashed);
    benchmark::DoNotOptimize(digest);
    const auto moved = Clock::now();
    std::unique_ptr<std::uint32_t[]> fresh(new std::uint32_t[plane.size()]);
    std::memcpy(fresh.get(), plane.data(), bytes);
    benchmark::DoNotOptimize(fresh.get());
    move += seconds_since(moved);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy / n * 1e3;
  state.counters["paste_ms"] = paste / n * 1e3;
  state.counters["sha256_ms"] = sha / n * 1e3;
  state.counters["memcpy_ms"] = move / n * 1e3;
  state.counters["copy_ratio"] = (sha + move) / copy;
  state.counters["paste_ratio"] = move / paste;
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_ClipboardCopyAndPasteOfALayer)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
