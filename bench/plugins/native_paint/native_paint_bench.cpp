// The native paint library's per-pixel work beside outside baselines: the
// 4-connected flood fill of a maze (tolerance 0) beside OpenCV's floodFill
// on the same 32-bit words; linear and radial gradients laid over a layer
// beside pixman's gradient images composited over the same pixels; and
// grayscale, invert and posterize in place beside memcpy of the layer
// (posterize also through the AVX2 build).
// Sizes are the layer's side (512, then 4096).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "detail/color_arguments.h"
#include "detail/fills.h"
#include "detail/pixel_edit.h"
#include "detail/pixel_kernels.h"

namespace {

using namespace tavelu::native_paint::detail;

constexpr std::uint32_t kWall = 0xFF000000u;
constexpr std::uint32_t kFloor = 0xFFFFFFFFu;

// A perfect maze of one-pixel corridors and walls (cells on odd
// coordinates, carved depth first): one region of about half the pixels,
// runs as short as corridors make them.
const std::vector<std::uint32_t>& maze(std::uint32_t side) {
  static std::vector<std::uint32_t> cache[2];
  std::vector<std::uint32_t>& pixels = cache[side == 4096 ? 1 : 0];
  if (!pixels.empty()) return pixels;
  pixels.assign(std::size_t{side} * side, kWall);
  const std::uint32_t cells = (side - 1) / 2;
  std::vector<std::uint8_t> seen(std::size_t{cells} * cells, 0);
  std::vector<std::uint32_t> stack = {0};
  seen[0] = 1;
  pixels[std::size_t{1} * side + 1] = kFloor;
  std::mt19937 random(4096);
  while (!stack.empty()) {
    const std::uint32_t cell = stack.back();
    const std::uint32_t cx = cell % cells, cy = cell / cells;
    std::uint32_t options[4];
    std::uint32_t count = 0;
    if (cx > 0 && !seen[cell - 1]) options[count++] = cell - 1;
    if (cx + 1 < cells && !seen[cell + 1]) options[count++] = cell + 1;
    if (cy > 0 && !seen[cell - cells]) options[count++] = cell - cells;
    if (cy + 1 < cells && !seen[cell + cells]) options[count++] = cell + cells;
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const std::uint32_t next = options[random() % count];
    seen[next] = 1;
    const std::uint32_t nx = next % cells, ny = next / cells;
    pixels[std::size_t{2 * ny + 1} * side + 2 * nx + 1] = kFloor;
    pixels[std::size_t{cy + ny + 1} * side + cx + nx + 1] = kFloor;
    stack.push_back(next);
  }
  return pixels;
}

// Each iteration fills the region with the other of two colours, so the
// region stays the same without copying the maze again.
void ours_flood_fill(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  std::vector<std::uint32_t> pixels = maze(side);
  const Layer layer{pixels.data(), side, side};
  std::uint32_t colors[2] = {0xFFFF0000u, kFloor};
  std::size_t turn = 0;
  for (auto _ : state) {
    flood_fill(layer, FloodSpec{1, 1, colors[turn], 0, true, LayRule::normal});
    turn ^= 1;
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

void opencv_flood_fill(benchmark::State& state) {
  const auto side = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels = maze(static_cast<std::uint32_t>(side));
  cv::Mat image(side, side, CV_32SC1, pixels.data());
  const int colors[2] = {static_cast<int>(0xFFFF0000u), static_cast<int>(kFloor)};
  std::size_t turn = 0;
  for (auto _ : state) {
    cv::floodFill(image, cv::Point(1, 1), cv::Scalar(colors[turn]), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    turn ^= 1;
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

std::vector<std::uint32_t> backdrop(std::uint32_t side) {
  std::vector<std::uint32_t> pixels(std::size_t{side} * side);
  std::mt19937 random(7);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(random()) | 0xFF000000u;
  return pixels;
}

// From the top left to the bottom right; radial from the centre to a corner.
void ours_gradient(benchmark::State& state, bool radial) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> original = backdrop(side);
  std::vector<std::uint32_t> pixels = original;
  const Layer layer{pixels.data(), side, side};
  const float s = static_cast<float>(side);
  const GradientSpec gradient = radial ? GradientSpec{s / 2, s / 2, s, s, 0xFF204080u, 0x80F0C010u, 0, true}
                                       : GradientSpec{0, 0, s, s, 0xFF204080u, 0x80F0C010u, 0, false};
  for (auto _ : state) {
    fill_gradient(layer, gradient, false);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

void pixman_gradient(benchmark::State& state, bool radial) {
  const auto side = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels = backdrop(static_cast<std::uint32_t>(side));
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, pixels.data(), side * 4);
  // The same colours premultiplied, as pixman's stops are 16 bits a channel.
  const pixman_gradient_stop_t stops[2] = {{pixman_int_to_fixed(0), {0x2020, 0x4040, 0x8080, 0xFFFF}},
                                           {pixman_int_to_fixed(1), {0x7878, 0x6060, 0x0808, 0x8080}}};
  const double s = side;
  pixman_image_t* source = nullptr;
  if (radial) {
    const pixman_point_fixed_t centre = {pixman_double_to_fixed(s / 2), pixman_double_to_fixed(s / 2)};
    source = pixman_image_create_radial_gradient(&centre, &centre, 0, pixman_double_to_fixed(s / 2 * 1.41421356),
                                                 stops, 2);
  } else {
    const pixman_point_fixed_t from = {0, 0};
    const pixman_point_fixed_t to = {pixman_double_to_fixed(s), pixman_double_to_fixed(s)};
    source = pixman_image_create_linear_gradient(&from, &to, stops, 2);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::DoNotOptimize(pixels.data());
  }
  pixman_image_unref(source);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * std::int64_t{side} * side);
}

// The operations go through the kernel the library hands the host.
void ours_pixel_edit(benchmark::State& state, const char* which) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  std::vector<std::uint32_t> pixels = backdrop(side);
  PixelEditOperation operation;
  if (std::strcmp(which, "grayscale") == 0) {
    operation.grayscale = true;
    operation.grayscale_amount = 1.0f;
  } else if (std::strcmp(which, "posterize") == 0) {
    operation.quantization = read_quantization_arguments("posterize", Json{{"levels", 4}}).value();
  }
  const RasterView view{pixels.data(), pixels.size(), side, side, side, 0, 0, 0};
  for (auto _ : state) {
    if (pixel_edit_kernel(&operation, &view) != 0) state.SkipWithError("refused");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

// Posterize through the AVX2 build of the pixel loops, as a processor without
// AVX-512 byte permutes runs it.
void ours_posterize_avx2(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  if (!__builtin_cpu_supports("avx2")) return state.SkipWithError("no AVX2 here");
  std::vector<std::uint32_t> pixels = backdrop(side);
  const Quantization posterize = read_quantization_arguments("posterize", Json{{"levels", 4}}).value();
  const PixelKernels& kernels = avx2::pixel_kernels();
  for (auto _ : state) {
    kernels.channel_table(pixels.data(), pixels.size(), posterize.table.data());
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

void memcpy_layer(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint32_t> source = backdrop(static_cast<std::uint32_t>(side));
  std::vector<std::uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * 4);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(side * side * 4));
}

void sides(benchmark::internal::Benchmark* b) { b->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond); }

BENCHMARK(ours_flood_fill)->Apply(sides);
BENCHMARK(opencv_flood_fill)->Apply(sides);
BENCHMARK_CAPTURE(ours_gradient, linear, false)->Apply(sides);
BENCHMARK_CAPTURE(pixman_gradient, linear, false)->Apply(sides);
BENCHMARK_CAPTURE(ours_gradient, radial, true)->Apply(sides);
BENCHMARK_CAPTURE(pixman_gradient, radial, true)->Apply(sides);
BENCHMARK_CAPTURE(ours_pixel_edit, grayscale, "grayscale")->Apply(sides);
BENCHMARK_CAPTURE(ours_pixel_edit, invert, "invert")->Apply(sides);
BENCHMARK_CAPTURE(ours_pixel_edit, posterize, "posterize")->Apply(sides);
BENCHMARK(ours_posterize_avx2)->Apply(sides);
BENCHMARK(memcpy_layer)->Apply(sides);

}  // namespace

BENCHMARK_MAIN();
