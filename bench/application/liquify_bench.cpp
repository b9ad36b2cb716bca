// Liquify in the painting library this build made, beside OpenCV's remap
// (bilinear, constant border) with the same dense map: the map is read back
// from the field itself, by sampling a picture whose pixels encode their own
// position. Two measures, run interleaved with their baseline:
// - a flush of the largest dirty set, four slots whose union is the whole
//   canvas, through a draft (the one resampling of a stroke's area);
// - the replay that rebuilds the field for an undo, 8,192 pushes of radius
//   200, beside one remap of the whole canvas.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "application/liquify/liquify_actions.h"
#include "application/transform/transform_request.h"
#include "application/transform_session.h"
#include "engine/liquify/liquify_history.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The fixed seed gives the same picture in each run, and the OR sets the alpha byte to 255, so
// every pixel is opaque.
std::vector<std::uint32_t> random_pixels(std::uint64_t count) {
  std::vector<std::uint32_t> pixels(count);
  std::mt19937 rng(5);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
  return pixels;
}

// All the arms are filled with the one push, while the count says the step has a single one.
engine::LiquifyStep step(float x, float y, float dx, float dy, float radius) {
  engine::LiquifyStep made;
  made.arms.fill(engine::LiquifyPush{x, y, dx, dy, radius, 0.5f});
  made.count = 1;
  return made;
}

// The seed is fixed, so a build replays the same pushes in each run. Centres lie within the
// canvas, from 0 up to the side, and each push moves by less than about six pixels along either
// axis, whatever the radius.
std::vector<engine::LiquifyStep> scattered_pushes(std::uint64_t side, std::uint64_t count, float radius) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> at(0, static_cast<float>(side));
  std::uniform_real_distribution<float> by(-6, 6);
  std::vector<engine::LiquifyStep> steps;
  for (std::uint64_t i = 0; i < count; ++i) steps.push_back(step(at(rng), at(rng), by(rng), by(rng), radius));
  return steps;
}

// Where each pixel of the canvas samples from under the field, as OpenCV's
// maps; positions outside the canvas map outside it.
struct DenseMap {
  // Holds source columns, and y holds source rows, one float for each canvas pixel. Both are -1
  // where the sample falls outside the canvas.
  cv::Mat x;
  cv::Mat y;
};

// Each source pixel carries its own address: the column in bits 0 to 11, the row in bits 12 to 23
// and 255 in the alpha. The pixel at column 5, row 3 is 0xFF003005; wherever that word turns up in
// the result, the field has sampled from (5, 3).
DenseMap dense_map_of(const engine::NativeLiquifyField& field) {
  const std::uint32_t w = field.width();
  const std::uint32_t h = field.height();
  // Twelve bits hold coordinates up to 4095, so a canvas may be at most 4096 pixels on a side. A
  // larger column would run into the row's bits, and a larger row into the alpha.
  std::vector<std::uint32_t> positions(std::uint64_t{w} * h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) positions[std::uint64_t{y} * w + x] = 0xFF000000u | (y << 12) | x;
  // Starts as zero, so a pixel that gets no source keeps an alpha of 0 and is read below as
  // outside.
  std::vector<std::uint32_t> sampled(positions.size(), 0);
  const RasterView source{positions.data(), positions.size(), w, h, w, 0, 0, 0};
  // The sampling has to be nearest: a bilinear blend of two encoded words would decode to a
  // position that neither of them stands for. The map therefore holds whole pixel positions.
  RasterView target{sampled.data(), sampled.size(), w, h, w, 0, 0, 0};
  (void)field.table().apply_rgba8(field.handle(), TAVELU_SAMPLING_NEAREST, &source, &target);
  DenseMap map{cv::Mat(static_cast<int>(h), static_cast<int>(w), CV_32FC1),
               cv::Mat(static_cast<int>(h), static_cast<int>(w), CV_32FC1)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t p = sampled[std::uint64_t{y} * w + x];
      // Encoded pixels have an alpha of 255, so an alpha of 0 can only mean that no source pixel
      // was sampled. At (-1, -1) the remap takes its constant border, which is transparent black.
      const bool inside = (p >> 24) != 0;
      map.x.at<float>(static_cast<int>(y), static_cast<int>(x)) = inside ? static_cast<float>(p & 0xFFF) : -1.0f;
      map.y.at<float>(static_cast<int>(y), static_cast<int>(x)) = inside ? static_cast<float>((p >> 12) & 0xFFF) : -1.0f;
    }
  return map;
}

double remap_seconds(const cv::Mat& source, cv::Mat& target, const DenseMap& map) {
  const auto start = Clock::now();
  cv::remap(source, target, map.x, map.y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
  return seconds_since(start);
}

// Four overlapping slots whose union is the whole canvas.
engine::LiquifyDirtySet whole_canvas(std::uint32_t side) {
  // For a side of 512, a is 272 and b is 240. The slots are 272 x 272 at (0, 0), 272 x 288 at
  // (240, 0), 288 x 272 at (0, 240) and 240 x 240 at (272, 272). Neighbours overlap by 16 or 32
  // pixels and no gap is left. The divisions are exact when the side is a multiple of 32, as both
  // benchmarked sides are.
  const std::uint32_t a = side * 17 / 32;
  const std::uint32_t b = side * 15 / 32;
  engine::LiquifyDirtySet set;
  set.slots[0] = EditRegion{0, 0, a, a};
  set.slots[1] = EditRegion{b, 0, side - b, a + side / 32};
  set.slots[2] = EditRegion{0, b, a + side / 32, side - b};
  set.slots[3] = EditRegion{a, a, side - a, side - a};
  return set;
}

void BM_LiquifyFlushBesideRemap(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::TransformSession fixture(side, side);
  fixture.document().layers.rasters[0].pixels = random_pixels(side * side);
  // The radius grows with the canvas, about 85 pixels at a side of 512 and 683 at 4096, so the 64
  // pushes disturb a similar share of it at either size.
  engine::LiquifyRequest request{fixture.document().identity, fixture.session.revision, {1}, 4,
                                 engine::ResampleMethod::kBilinear,
                                 scattered_pushes(side, 64, static_cast<float>(side) / 6)};
  auto draft = open_session_liquify_draft(fixture.session, std::move(request));
  if (!draft.ok()) return state.SkipWithError(draft.error().c_str());
  // One map serves the whole run, because the loop adds no pushes to the draft.
  const DenseMap map = dense_map_of(draft->field);
  // This Mat is a header over the layer's own pixels and copies nothing, so that vector must not
  // be resized or replaced while the remap reads from it.
  const cv::Mat source(static_cast<int>(side), static_cast<int>(side), CV_8UC4,
                       fixture.document().layers.rasters[0].pixels.data());
  cv::Mat target(static_cast<int>(side), static_cast<int>(side), CV_8UC4);
  const engine::LiquifyContext context = liquify_context(fixture.session);
  double flush = 0;
  double remap = 0;
  std::uint64_t rectangles = 0;
  for (auto _ : state) {
    // Set anew before each flush and outside the clock, so that every iteration has the whole
    // canvas to resample.
    draft->pending = whole_canvas(static_cast<std::uint32_t>(side));
    rectangles = engine::split_liquify_dirty_set(draft->pending).size();
    const auto start = Clock::now();
    auto flushed = engine::flush_liquify_dirty_regions(*draft, context);
    flush += seconds_since(start);
    if (!flushed.ok()) return state.SkipWithError(flushed.error().c_str());
    remap += remap_seconds(source, target, map);
    benchmark::DoNotOptimize(target.data);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["flush_ms"] = 1e3 * flush / n;
  state.counters["remap_ms"] = 1e3 * remap / n;
  // Above 1 the flush is the faster: 30 ms of remap over 20 ms of flush gives 1.5.
  state.counters["remap_over_flush"] = remap / flush;
  state.counters["rectangles"] = static_cast<double>(rectangles);
}
// Wall time decides how many iterations run, since the main thread's CPU time would miss work done
// on other threads.
BENCHMARK(BM_LiquifyFlushBesideRemap)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiquifyUndoReplayBesideRemap(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto pushes = static_cast<std::uint64_t>(state.range(1));
  testing::TransformSession fixture(side, side);
  fixture.document().layers.rasters[0].pixels = random_pixels(side * side);
  // Declared before the field, so it is destroyed after it: the field's calls go through the
  // library held here.
  const PaintingKernelsHold painting = painting_kernels(fixture.session);
  auto made = engine::create_liquify_field(painting.library, *painting.kernels.liquify, side, side, 4);
  if (!made.ok()) return state.SkipWithError(made.error().c_str());
  engine::NativeLiquifyField field = std::move(made).value();
  const std::vector<engine::LiquifyStep> steps = scattered_pushes(side, pushes, 200);
  const cv::Mat source(static_cast<int>(side), static_cast<int>(side), CV_8UC4,
                       fixture.document().layers.rasters[0].pixels.data());
  cv::Mat target(static_cast<int>(side), static_cast<int>(side), CV_8UC4);
  double replay = 0;
  double remap = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The field moves into the job and comes back in the result, so one field goes round the loop.
    // After a failure the local one has been moved from, and the function returns without touching
    // it again.
    auto replayed = engine::run_liquify_worker(engine::LiquifyReplayJob{steps, std::move(field), nullptr, false});
    replay += seconds_since(start);
    if (!replayed.ok()) return state.SkipWithError(replayed.error().c_str());
    field = std::move(replayed).value();
    // Reading the map back is only preparation for the remap, so it is kept out of the library's
    // time. The two counters are clocked by hand and do not depend on the pause.
    state.PauseTiming();
    const DenseMap map = dense_map_of(field);
    state.ResumeTiming();
    remap += remap_seconds(source, target, map);
    benchmark::DoNotOptimize(target.data);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["replay_ms"] = 1e3 * replay / n;
  state.counters["remap_ms"] = 1e3 * remap / n;
  // The ratio runs the other way from the flush benchmark's: here a larger number means a slower
  // replay.
  state.counters["replay_over_remap"] = replay / remap;
}
// The pairs are the side and the number of pushes; the radius stays at 200 for both sizes.
BENCHMARK(BM_LiquifyUndoReplayBesideRemap)
    ->Args({512, 64})
    ->Args({4096, 8192})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
