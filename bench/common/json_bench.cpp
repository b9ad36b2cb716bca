// Reading and printing an ~8 MiB document, ours beside nlohmann's own parse
// and dump, in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "common/json/json.h"

namespace {

using tavelu::json::Value;

// Layer-like records: ids, names with escapes and non-ASCII text, floats,
// nested arrays and objects.
const std::string& document_text() {
  // The text is built once, on the first call, and all four benchmarks use it, the two writers
  // through document_value. The fixed seed gives the same sequence of random numbers on each run.
  static const std::string text = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Value root = Value::object();
    Value& layers = root["layers"] = Value::array();
    size_t estimate = 0;
    // Layers are added until the sum of their own texts reaches 8 << 20 = 8388608 bytes, so the
    // last one may pass that mark. The 1 added to each size stands for the comma between array
    // elements.
    for (uint64_t i = 0; estimate < (8u << 20); ++i) {
      Value layer = Value::object();
      layer["id"] = i;
      // The quotes, tab, newline and backslash make the writer escape and the parser unescape, and
      // the hex bytes are one two-byte and one three-byte UTF-8 sequence. The space after \xa5
      // also ends that hex escape.
      layer["name"] = "Layer \"" + std::to_string(i) + "\"\tcopy\n\xc3\xa9\xe6\x97\xa5 / path\\to";
      // The remainder is made signed before it is negated; negating the unsigned value would wrap
      // to a huge positive number. The results run from -99999 to 0.
      layer["offset"] = -static_cast<int64_t>(random() % 100000);
      layer["opacity"] = unit(random);
      layer["scale"] = unit(random) * 1e-7;
      layer["visible"] = (i % 3) != 0;
      layer["matrix"] = Value::array({unit(random), unit(random), 0.0, 1.0, unit(random) * 1000.0, 250.0});
      // The reference is last used before "metadata" is inserted, so it does not matter whether a
      // new key moves the object's storage.
      Value& points = layer["points"] = Value::array();
      for (int k = 0; k < 8; ++k) points.push_back(Value::array({random() % 256, random() % 256}));
      layer["metadata"] = Value::object({{"label", "none"}, {"links", Value::array({i, i + 1})}, {"note", nullptr}});
      estimate += tavelu::json::to_text(layer).value().size() + 1;
      // The move comes after the size is taken, since the moved-from layer no longer holds the
      // record.
      layers.push_back(std::move(layer));
    }
    return tavelu::json::to_text(root).value();
  }();
  return text;
}

const Value& document_value() {
  static const Value value = tavelu::json::parse(document_text()).value();
  return value;
}

void BM_ParseTavelu(benchmark::State& state) {
  // Fetched before the loop, so that building the document is not timed.
  const std::string& text = document_text();
  for (auto _ : state) {
    auto value = tavelu::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * text.size()));
}

void BM_ParseNlohmann(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    // The value is destroyed at the end of each pass, so freeing the tree counts in the time, as
    // it does in BM_ParseTavelu.
    Value value = Value::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * text.size()));
}

void BM_WriteTavelu(benchmark::State& state) {
  const Value& value = document_value();
  size_t size = 0;
  for (auto _ : state) {
    // A fresh string each pass makes its growth part of the time, as with the new string that dump
    // returns below.
    std::string out;
    if (!tavelu::json::write(value, out).ok()) state.SkipWithError("not UTF-8");
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * size));
}

void BM_DumpNlohmann(benchmark::State& state) {
  const Value& value = document_value();
  size_t size = 0;
  for (auto _ : state) {
    std::string out = value.dump();
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<size_t>(state.iterations()) * size));
}

BENCHMARK(BM_ParseTavelu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTavelu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
