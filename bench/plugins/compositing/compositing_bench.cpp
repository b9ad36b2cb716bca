// Layer stacks composited by the library's stack path beside pixman's PDF
// operators on premultiplied copies of the same layers, and beside a memcpy
// of the same bytes.
//
// Two layer mixes: "pixels" (an opaque bottom layer; above it each pixel
// independently clear, opaque or partly covered) and, for normal layers,
// "runs" (every layer, the bottom one too, made of runs of 1 to 32 pixels:
// 70 % opaque, 15 % partial alpha, 15 % clear, random colours), which is what
// painted layers look like. The ratios/ benchmarks time the library, pixman
// and memcpy interleaved, best of 7 rounds each, and report
// vs_pixman = pixman time / library time and vs_memcpy = memcpy time /
// library time (above 1: the library is faster).
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stack_contenders.h"
#include "tavelu/compositing.h"

namespace {

using tavelu::bench::compositor;
using tavelu::bench::elapsed_ms;
using tavelu::bench::fill_runs;
using tavelu::bench::premultiply;

struct Mode {
  std::uint32_t id;
  pixman_op_t op;
  const char* name;
};

const Mode kModes[] = {{TAVELU_BLEND_NORMAL, PIXMAN_OP_OVER, "normal"},
                       {TAVELU_BLEND_MULTIPLY, PIXMAN_OP_MULTIPLY, "multiply"},
                       {TAVELU_BLEND_SCREEN, PIXMAN_OP_SCREEN, "screen"},
                       {TAVELU_BLEND_OVERLAY, PIXMAN_OP_OVERLAY, "overlay"},
                       {TAVELU_BLEND_SOFT_LIGHT, PIXMAN_OP_SOFT_LIGHT, "soft_light"}};

enum class Mix { pixels, runs };

const char* mix_name(Mix mix) { return mix == Mix::pixels ? "pixels" : "runs"; }

void fill_pixels(std::mt19937& random, std::vector<std::uint32_t>& plane, bool bottom) {
  for (std::uint32_t& pixel : plane) {
    const auto colour = static_cast<std::uint32_t>(random() & 0x00FFFFFFu);
    std::uint32_t alpha = 255;
    if (!bottom) {
      const auto pick = static_cast<std::uint32_t>(random() % 4);
      alpha = pick == 0 ? 0 : (pick == 1 ? 255 : 1 + static_cast<std::uint32_t>(random() % 254));
    }
    pixel = alpha << 24 | colour;
  }
}

struct Stack {
  Mix mix;
  std::uint32_t side = 0;
  std::uint32_t count = 0;
  std::vector<std::vector<std::uint32_t>> straight;
  std::vector<std::vector<std::uint32_t>> premultiplied;
  std::vector<std::uint32_t> destination;

  Stack(Mix mix_, std::uint32_t side_, std::uint32_t count_) : mix(mix_), side(side_), count(count_) {
    std::mt19937 random(side * 31 + count + (mix == Mix::runs ? 7 : 0));
    const std::size_t pixels = static_cast<std::size_t>(side) * side;
    for (std::uint32_t layer = 0; layer < count; ++layer) {
      std::vector<std::uint32_t> plane(pixels);
      if (mix == Mix::runs) {
        fill_runs(random, plane);
      } else {
        fill_pixels(random, plane, layer == 0);
      }
      std::vector<std::uint32_t> copy(pixels);
      for (std::size_t index = 0; index < pixels; ++index) copy[index] = premultiply(plane[index]);
      straight.push_back(std::move(plane));
      premultiplied.push_back(std::move(copy));
    }
    destination.assign(pixels, 0);
  }
};

// Only one stack lives at a time; benchmarks of one stack run together.
Stack& stack_of(Mix mix, std::uint32_t side, std::uint32_t count) {
  static std::unique_ptr<Stack> current;
  if (!current || current->mix != mix || current->side != side || current->count != count) {
    current.reset();
    current = std::make_unique<Stack>(mix, side, count);
  }
  return *current;
}

// One composite of the stack by each contender.
class Contenders {
 public:
  Contenders(Stack& stack, const Mode& mode)
      : stack_(stack), mode_(mode), pixman_(stack.premultiplied, stack.destination, stack.side) {
    for (std::uint32_t index = 0; index < stack.count; ++index) {
      layers_.push_back(CompositeLayer{stack.straight[index].data(), stack.straight[index].size(), 255, 1,
                                       index == 0 ? TAVELU_BLEND_NORMAL : mode.id, 0});
    }
  }
  Contenders(const Contenders&) = delete;
  Contenders& operator=(const Contenders&) = delete;

  bool library() {
    const RasterView destination{stack_.destination.data(), stack_.destination.size(), stack_.side, stack_.side,
                                 stack_.side, 0, 0, 0};
    const bool ok = compositor().render(nullptr, 0, layers_.data(), stack_.count, stack_.side, stack_.side,
                                        &destination) == TAVELU_OK;
    benchmark::DoNotOptimize(stack_.destination.data());
    benchmark::ClobberMemory();
    return ok;
  }

  void pixman() { pixman_.composite(mode_.op); }

  // Every layer's bytes copied into the destination.
  void copy() {
    const std::size_t bytes = stack_.destination.size() * 4;
    for (std::uint32_t index = 0; index < stack_.count; ++index) {
      std::memcpy(stack_.destination.data(), stack_.straight[index].data(), bytes);
      benchmark::DoNotOptimize(stack_.destination.data());
      benchmark::ClobberMemory();
    }
  }

 private:
  Stack& stack_;
  const Mode& mode_;
  std::vector<CompositeLayer> layers_;
  tavelu::bench::PixmanStack pixman_;
};

void library_stack(benchmark::State& state, Mix mix, std::uint32_t side, std::uint32_t count, const Mode& mode) {
  Stack& stack = stack_of(mix, side, count);
  Contenders contenders(stack, mode);
  for (auto _ : state) {
    if (!contenders.library()) {
      state.SkipWithError("render failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(side) * side * count);
}

void pixman_stack(benchmark::State& state, Mix mix, std::uint32_t side, std::uint32_t count, const Mode& mode) {
  Stack& stack = stack_of(mix, side, count);
  Contenders contenders(stack, mode);
  for (auto _ : state) contenders.pixman();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(side) * side * count);
}

// Library, pixman and memcpy in turn, seven rounds; the best time of each.
void ratios(benchmark::State& state, Mix mix, std::uint32_t side, std::uint32_t count, const Mode& mode) {
  Stack& stack = stack_of(mix, side, count);
  Contenders contenders(stack, mode);
  for (auto _ : state) {
    double best_library = 1e300;
    double best_pixman = 1e300;
    double best_copy = 1e300;
    for (int round = 0; round < 7; ++round) {
      bool ok = true;
      best_library = std::min(best_library, elapsed_ms([&] { ok = contenders.library(); }));
      if (!ok) {
        state.SkipWithError("render failed");
        return;
      }
      best_pixman = std::min(best_pixman, elapsed_ms([&] { contenders.pixman(); }));
      best_copy = std::min(best_copy, elapsed_ms([&] { contenders.copy(); }));
    }
    state.counters["library_ms"] = best_library;
    state.counters["pixman_ms"] = best_pixman;
    state.counters["memcpy_ms"] = best_copy;
    state.counters["vs_pixman"] = best_pixman / best_library;
    state.counters["vs_memcpy"] = best_copy / best_library;
  }
}

int register_all() {
  // The smallest size of each benchmark first: the tests run that one once.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{256, 2}, {4096, 2}, {4096, 4}, {2048, 16}};
  for (const auto& [side, count] : sizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side) + "x" + std::to_string(count);
    benchmark::RegisterBenchmark(("ratios/normal/runs/" + size).c_str(), ratios, Mix::runs, side, count, kModes[0])
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const Mix mix : {Mix::runs, Mix::pixels}) {
      for (const Mode& mode : kModes) {
        if (mix == Mix::runs && mode.id != TAVELU_BLEND_NORMAL) continue;
        const std::string suffix = std::string("/") + mode.name + "/" + mix_name(mix) + "/" + size;
        benchmark::RegisterBenchmark(("tavelu" + suffix).c_str(), library_stack, mix, side, count, mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("pixman" + suffix).c_str(), pixman_stack, mix, side, count, mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
