// The MCP server against the JSONL runner on the same cheap action, both
// over one headless runtime of the console program in this process: the
// messages come from memory through the framed reader, the responses go to
// /dev/null. Reported: calls per second (goal: the server at least 0.8x the
// runner's rate).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "automation/jsonl_runner.h"
#include "automation/mcp/headless_backend.h"
#include "automation/mcp/mcp_server.h"
#include "bin/headless_runtime.h"
#include "temporary_folder.h"

namespace tavelu::cli {
namespace {

struct Fixture {
  bench::TemporaryFolder folder{"tavelu-mcp-bench"};
  std::unique_ptr<HeadlessRuntime> runtime;
  std::FILE* sink = nullptr;

  Fixture() {
    std::FILE* reports = std::fopen("/dev/null", "w");
    auto started = start_headless_runtime({folder.path() / "plugins", folder.path() / "config" / "settings.json"},
                                          reports);
    std::fclose(reports);
    if (started.ok()) runtime = std::move(started).value();
    sink = std::fopen("/dev/null", "w");
  }
  ~Fixture() { std::fclose(sink); }
};

Fixture& fixture() {
  static Fixture shared;
  return shared;
}

// A reader over `text`, handing it over in pieces of the reader's buffer.
automation::FramedReader memory_reader(const std::string& text, std::size_t& at) {
  at = 0;
  return automation::FramedReader([&text, &at](std::span<std::uint8_t> buffer) -> Result<std::size_t, IoError> {
    const std::size_t count = std::min(buffer.size(), text.size() - at);
    std::copy_n(text.data() + at, count, buffer.data());
    at += count;
    return count;
  });
}

void report(benchmark::State& state, std::size_t calls) {
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(calls * static_cast<std::size_t>(state.iterations())),
                         benchmark::Counter::kIsRate);
}

void BM_McpToolCalls(benchmark::State& state) {
  Fixture& shared = fixture();
  if (!shared.runtime) return state.SkipWithError("no runtime");
  const auto calls = static_cast<std::size_t>(state.range(0));
  std::string input = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
                      "\n" R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n";
  for (std::size_t i = 1; i <= calls; ++i)
    input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) +
             R"(,"method":"tools/call","params":{"name":"canvas.info","arguments":{}}})" "\n";
  automation::HeadlessMcpBackend backend(shared.runtime->session);
  for (auto _ : state) {
    std::size_t at = 0;
    automation::FramedReader reader = memory_reader(input, at);
    if (!automation::serve_mcp(backend, reader, shared.sink).ok()) return state.SkipWithError("the server failed");
  }
  report(state, calls);
}
BENCHMARK(BM_McpToolCalls)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same action as script lines.
void BM_JsonlRunnerLines(benchmark::State& state) {
  Fixture& shared = fixture();
  if (!shared.runtime) return state.SkipWithError("no runtime");
  const auto calls = static_cast<std::size_t>(state.range(0));
  std::string input;
  for (std::size_t i = 0; i < calls; ++i) input += R"({"action":"canvas.info","args":{}})" "\n";
  for (auto _ : state) {
    std::size_t at = 0;
    automation::FramedReader reader = memory_reader(input, at);
    if (!automation::run_jsonl_script(shared.runtime->session, reader, shared.sink).ok())
      return state.SkipWithError("the script failed");
  }
  report(state, calls);
}
BENCHMARK(BM_JsonlRunnerLines)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::cli
BENCHMARK_MAIN();
