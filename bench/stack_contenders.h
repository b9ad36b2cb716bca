// What the benchmarks that race the compositing library's stack path
// against pixman and memcpy share: the library's compositor table, layers of
// painted runs, the premultiplied copies pixman takes, pixman's composite of
// a stack, and the wall time of one run.
#pragma once

#include <dlfcn.h>
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tavelu/compositing.h"

namespace tavelu::bench {

inline const CompositorTableV1& compositor() {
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

inline std::uint32_t premultiply(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | scale((pixel >> 16) & 255) << 16 | scale((pixel >> 8) & 255) << 8 | scale(pixel & 255);
}

// What painted layers look like: runs of 1 to 32 pixels, 70 % opaque, 15 %
// partial alpha, 15 % clear, random colours.
inline void fill_runs(std::mt19937& random, std::vector<std::uint32_t>& plane) {
  std::size_t index = 0;
  while (index < plane.size()) {
    const std::size_t length = std::min<std::size_t>(1 + random() % 32, plane.size() - index);
    const auto kind = static_cast<std::uint32_t>(random() % 100);
    for (std::size_t end = index + length; index < end; ++index) {
      const auto colour = static_cast<std::uint32_t>(random() & 0x00FFFFFFu);
      const std::uint32_t alpha = kind < 70 ? 255 : (kind < 85 ? 1 + static_cast<std::uint32_t>(random() % 254) : 0);
      plane[index] = alpha << 24 | colour;
    }
  }
}

// pixman images over premultiplied square planes and a destination, which
// must outlive it.
class PixmanStack {
 public:
  PixmanStack(std::vector<std::vector<std::uint32_t>>& planes, std::vector<std::uint32_t>& destination,
              std::uint32_t side)
      : side_(static_cast<int>(side)), destination_(destination) {
    for (auto& plane : planes) {
      sources_.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, side_, side_, plane.data(), side_ * 4));
    }
    target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, side_, side_, destination.data(), side_ * 4);
  }
  ~PixmanStack() {
    for (pixman_image_t* image : sources_) pixman_image_unref(image);
    pixman_image_unref(target_);
  }
  PixmanStack(const PixmanStack&) = delete;
  PixmanStack& operator=(const PixmanStack&) = delete;

  // The bottom layer copied in, as the stack path fetches it, then each
  // upper layer over the whole image with `op`.
  void composite(pixman_op_t op) { composite(op, 0, 0, side_, side_); }

  // The same over the rectangle of `width` x `height` pixels at (x, y).
  void composite(pixman_op_t op, int x, int y, int width, int height) {
    pixman_image_composite32(PIXMAN_OP_SRC, sources_[0], nullptr, target_, x, y, 0, 0, x, y, width, height);
    for (std::size_t index = 1; index < sources_.size(); ++index) {
      pixman_image_composite32(op, sources_[index], nullptr, target_, x, y, 0, 0, x, y, width, height);
    }
    benchmark::DoNotOptimize(destination_.data());
    benchmark::ClobberMemory();
  }

 private:
  int side_;
  std::vector<std::uint32_t>& destination_;
  std::vector<pixman_image_t*> sources_;
  pixman_image_t* target_ = nullptr;
};

// Milliseconds of wall time one call of `run` takes.
template <typename Run>
double elapsed_ms(Run&& run) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace tavelu::bench
