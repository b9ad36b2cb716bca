// Stacks of layers composited by the library's stack path and, side by side,
// by pixman's corresponding PDF operators on premultiplied copies.
#include <dlfcn.h>
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tavelu/compositing.h"

namespace {

const CompositorTableV1& compositor() {
  static const CompositorTableV1* table = [] {
    const std::string path = std::string(TAVELU_BINARY_DIR) + "/plugins/tavelu_compositing.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "cannot load %s\n", path.c_str());
      std::abort();
    }
    auto* entry = reinterpret_cast<CompositorTableExportFn>(dlsym(handle, TAVELU_COMPOSITOR_EXPORT));
    return entry();
  }();
  return *table;
}

struct Mode {
  std::uint32_t id;
  pixman_op_t op;
};

const Mode kModes[] = {{TAVELU_BLEND_NORMAL, PIXMAN_OP_OVER},
                       {TAVELU_BLEND_MULTIPLY, PIXMAN_OP_MULTIPLY},
                       {TAVELU_BLEND_SCREEN, PIXMAN_OP_SCREEN},
                       {TAVELU_BLEND_OVERLAY, PIXMAN_OP_OVERLAY},
                       {TAVELU_BLEND_SOFT_LIGHT, PIXMAN_OP_SOFT_LIGHT}};

std::uint32_t premultiply(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | scale((pixel >> 16) & 255) << 16 | scale((pixel >> 8) & 255) << 8 | scale(pixel & 255);
}

// One stack: an opaque bottom layer and upper layers with a mix of
// transparent, opaque and partly covered pixels.
struct Stack {
  std::uint32_t side = 0;
  std::uint32_t count = 0;
  std::vector<std::vector<std::uint32_t>> straight;
  std::vector<std::vector<std::uint32_t>> premultiplied;
  std::vector<std::uint32_t> destination;

  Stack(std::uint32_t side_, std::uint32_t count_) : side(side_), count(count_) {
    std::mt19937 random(side * 31 + count);
    const std::size_t pixels = static_cast<std::size_t>(side) * side;
    for (std::uint32_t layer = 0; layer < count; ++layer) {
      std::vector<std::uint32_t> plane(pixels);
      for (std::size_t index = 0; index < pixels; ++index) {
        const auto colour = static_cast<std::uint32_t>(random() & 0x00FFFFFFu);
        std::uint32_t alpha = 255;
        if (layer > 0) {
          const auto pick = static_cast<std::uint32_t>(random() % 4);
          alpha = pick == 0 ? 0 : (pick == 1 ? 255 : 1 + static_cast<std::uint32_t>(random() % 254));
        }
        plane[index] = alpha << 24 | colour;
      }
      std::vector<std::uint32_t> copy(pixels);
      for (std::size_t index = 0; index < pixels; ++index) copy[index] = premultiply(plane[index]);
      straight.push_back(std::move(plane));
      premultiplied.push_back(std::move(copy));
    }
    destination.assign(pixels, 0);
  }
};

// Only one stack lives at a time; benchmarks of one size run together.
Stack& stack_of(std::uint32_t side, std::uint32_t count) {
  static std::unique_ptr<Stack> current;
  if (!current || current->side != side || current->count != count) {
    current.reset();
    current = std::make_unique<Stack>(side, count);
  }
  return *current;
}

void tavelu_stack(benchmark::State& state, std::uint32_t side, std::uint32_t count, Mode mode) {
  Stack& stack = stack_of(side, count);
  std::vector<CompositeLayer> layers;
  for (std::uint32_t index = 0; index < count; ++index) {
    layers.push_back(CompositeLayer{stack.straight[index].data(), stack.straight[index].size(), 255, 1,
                                    index == 0 ? TAVELU_BLEND_NORMAL : mode.id, 0});
  }
  const RasterView destination{stack.destination.data(), stack.destination.size(), side, side, side, 0, 0, 0};
  for (auto _ : state) {
    if (compositor().render(nullptr, 0, layers.data(), count, side, side, &destination) != TAVELU_OK) {
      state.SkipWithError("render failed");
      break;
    }
    benchmark::DoNotOptimize(stack.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(side) * side * count);
}

void pixman_stack(benchmark::State& state, std::uint32_t side, std::uint32_t count, Mode mode) {
  Stack& stack = stack_of(side, count);
  const int stride = static_cast<int>(side * 4);
  std::vector<pixman_image_t*> sources;
  for (std::uint32_t index = 0; index < count; ++index) {
    sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(side), static_cast<int>(side),
                                               stack.premultiplied[index].data(), stride));
  }
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(side), static_cast<int>(side),
                                                    stack.destination.data(), stride);
  const int extent = static_cast<int>(side);
  for (auto _ : state) {
    // The bottom layer is copied in, as the stack path fetches it.
    pixman_image_composite32(PIXMAN_OP_SRC, sources[0], nullptr, target, 0, 0, 0, 0, 0, 0, extent, extent);
    for (std::uint32_t index = 1; index < count; ++index) {
      pixman_image_composite32(mode.op, sources[index], nullptr, target, 0, 0, 0, 0, 0, 0, extent, extent);
    }
    benchmark::DoNotOptimize(stack.destination.data());
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* image : sources) pixman_image_unref(image);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(side) * side * count);
}

const char* mode_name(std::uint32_t id) {
  switch (id) {
    case TAVELU_BLEND_NORMAL: return "normal";
    case TAVELU_BLEND_MULTIPLY: return "multiply";
    case TAVELU_BLEND_SCREEN: return "screen";
    case TAVELU_BLEND_OVERLAY: return "overlay";
    default: return "soft_light";
  }
}

int register_all() {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{4096, 2}, {4096, 4}, {2048, 16}};
  for (const auto& [side, count] : sizes) {
    for (const Mode& mode : kModes) {
      const std::string suffix = std::string("/") + mode_name(mode.id) + "/" + std::to_string(side) + "x" +
                                 std::to_string(side) + "x" + std::to_string(count);
      benchmark::RegisterBenchmark(("tavelu" + suffix).c_str(), tavelu_stack, side, count, mode)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("pixman" + suffix).c_str(), pixman_stack, side, count, mode)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
