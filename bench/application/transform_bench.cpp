// The transform road end to end. canvas.transform (rotation 17 degrees,
// scale 1.07, bilinear) of a 4096 x 4096 layer with a linked mask through
// execute_action, beside the painting library's kernels alone on the same
// planes (the layer's affine render and the mask's A8 sampling), run
// interleaved: the difference is the road's own share (scope and document
// checks, content bounds, staging, publication with its undo tiles and
// history). Two transforms run before the timing, as the kernels' buffers
// are made before it: both then write memory the process has touched, as the
// road does once history has let go of the planes of an earlier transform
// (`first_road_ms` is the first one, into fresh pages). And the owner preview of a stack of translucent layers, one
// replaced, on the processor path and through the compositor, beside
// pixman compositing the same layers OVER.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "application/transform_session.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::uint32_t> random_pixels(std::uint64_t count, std::uint32_t alpha_mask, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(count);
  std::mt19937 rng(seed);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(rng()) | alpha_mask;
  return pixels;
}

std::vector<std::uint8_t> random_samples(std::uint64_t count) {
  std::vector<std::uint8_t> samples(count);
  std::mt19937 rng(11);
  for (std::uint8_t& s : samples) s = static_cast<std::uint8_t>(rng());
  return samples;
}

const json::Value& rotation_arguments() {
  static const json::Value args{{"angle", 17}, {"scale_x", 1.07}, {"scale_y", 1.07}, {"method", "bilinear"},
                                {"layer_ids", json::Value::array({1})}};
  return args;
}

void BM_TransformRoadBesideKernels(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::TransformSession fixture(side, side);
  engine::Document& document = fixture.document();
  document.layers.rasters[0].pixels = random_pixels(side * side, 0xFF000000u, 7);
  fixture.add_mask(1, random_samples(side * side));
  const plugins::PluginTables& tables =
      fixture.registry.loaded["painting"]->bound_library()->tables();
  std::vector<std::uint32_t> kernel_pixels(side * side);
  std::vector<std::uint8_t> kernel_samples(side * side);
  double road = 0.0;
  double kernels = 0.0;
  const auto first_start = Clock::now();
  if (!fixture.run("canvas.transform", rotation_arguments()).ok()) return state.SkipWithError("the first transform failed");
  const double first_road = seconds_since(first_start);
  if (!fixture.run("canvas.transform", rotation_arguments()).ok()) return state.SkipWithError("a transform failed");
  for (auto _ : state) {
    // The matrix the action computes about the content centre.
    auto plan = fixture.run("canvas.transform.plan", rotation_arguments());
    if (!plan.ok()) return state.SkipWithError(plan.error().message.c_str());
    const json::Value& m = plan.value()["result"]["matrix"];
    const AffineTransform pixels_params{0, TAVELU_SAMPLING_BILINEAR, m[0].get<double>(), m[1].get<double>(),
                                        m[2].get<double>(), m[3].get<double>(), m[4].get<double>(),
                                        m[5].get<double>()};
    const A8AffineSampling mask_params{TAVELU_SAMPLING_BILINEAR, 255, pixels_params.a, pixels_params.b,
                                       pixels_params.c, pixels_params.d, pixels_params.e, pixels_params.f};
    const auto w = static_cast<std::uint32_t>(side);
    const RasterView source{document.layers.rasters[0].pixels.data(), side * side, w, w, w, 0, 0, 0};
    RasterView target{kernel_pixels.data(), side * side, w, w, w, 0, 0, 0};
    const auto& mask = std::get<engine::MaskPlane::Explicit>(document.masks.planes[0].samples);
    const A8Source mask_source{mask.data(), mask.size(), w, 0};
    RasterView mask_target{kernel_samples.data(), side * side, w, w, w, 0, 0, 0};
    const MaskView none{};
    const auto kernel_start = Clock::now();
    if (tables.affine->affine_render(&pixels_params, &source, &none, &target) != 0 ||
        tables.a8_affine->a8_affine_sample(&mask_params, &mask_source, w, w, &mask_target) != 0)
      return state.SkipWithError("kernel refused");
    kernels += seconds_since(kernel_start);
    benchmark::DoNotOptimize(kernel_pixels.data());

    const auto road_start = Clock::now();
    auto applied = fixture.run("canvas.transform", rotation_arguments());
    road += seconds_since(road_start);
    if (!applied.ok()) return state.SkipWithError(applied.error().message.c_str());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["road_ms"] = road / n * 1e3;
  state.counters["kernels_ms"] = kernels / n * 1e3;
  state.counters["overhead_percent"] = (road - kernels) / kernels * 100.0;
  state.counters["first_road_ms"] = first_road * 1e3;
}

// `layers` translucent layers of side x side; the preview replaces layer 1.
struct PreviewStack {
  testing::TransformSession fixture;
  std::vector<std::uint32_t> replacement;

  PreviewStack(std::uint64_t side, std::uint64_t layers, bool compositor) : fixture(side, side) {
    fixture.document().layers.rasters[0].pixels = random_pixels(side * side, 0, 1);
    for (std::uint64_t k = 1; k < layers; ++k) fixture.add_layer(random_pixels(side * side, 0, static_cast<std::uint32_t>(k + 1)));
    // A mask of full coverage sends the stack through the compositor and changes no pixel.
    if (compositor) fixture.add_mask(1, engine::MaskPlane::Uniform{255});
    replacement = random_pixels(side * side, 0, 99);
  }
};

void run_preview(benchmark::State& state, bool compositor) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  PreviewStack stack(side, static_cast<std::uint64_t>(state.range(1)), compositor);
  const engine::PreviewRasterOverride overrides[] = {{1, stack.replacement}};
  for (auto _ : state) {
    auto image = engine::render_owner_preview(stack.fixture.document(), overrides, {}, true, nullptr, nullptr, nullptr);
    if (!image.ok()) return state.SkipWithError(image.error().c_str());
    benchmark::DoNotOptimize(image->pixels.data());
  }
  state.counters["Mpx_per_s"] =
      benchmark::Counter(static_cast<double>(side * side) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OwnerPreviewProcessor(benchmark::State& state) { run_preview(state, false); }
void BM_OwnerPreviewCompositor(benchmark::State& state) { run_preview(state, true); }

// pixman: the same layers (read as premultiplied) OVER a cleared canvas.
void BM_PixmanOver(benchmark::State& state) {
  const auto side = static_cast<int>(state.range(0));
  const auto layers = static_cast<int>(state.range(1));
  const auto pixels = static_cast<std::uint64_t>(side) * static_cast<std::uint64_t>(side);
  std::vector<std::vector<std::uint32_t>> planes;
  std::vector<pixman_image_t*> images;
  for (int k = 0; k < layers; ++k) {
    planes.push_back(random_pixels(pixels, 0, static_cast<std::uint32_t>(k + 1)));
    images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, planes.back().data(), side * 4));
  }
  std::vector<std::uint32_t> out(pixels);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, out.data(), side * 4);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0u);
    for (pixman_image_t* image : images)
      pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::DoNotOptimize(out.data());
  }
  for (pixman_image_t* image : images) pixman_image_unref(image);
  pixman_image_unref(target);
  state.counters["Mpx_per_s"] =
      benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_TransformRoadBesideKernels)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);
// Four layers of 4096 x 4096 fill the document's pixel budget; sixteen fit at 2048.
// The preview shares its rows among the workers, so its rate is by the clock on
// the wall, and pixman's the same way.
#define TAVELU_PREVIEW_SIZES Args({256, 2})->Args({2048, 4})->Args({2048, 16})->Args({4096, 4})
BENCHMARK(BM_OwnerPreviewProcessor)->TAVELU_PREVIEW_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnerPreviewCompositor)->TAVELU_PREVIEW_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanOver)->TAVELU_PREVIEW_SIZES->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
