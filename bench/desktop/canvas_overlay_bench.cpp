// The selection overlay image of a 4096² selection beside OpenCV doing the
// same plane's work: INTER_AREA down to 1024² and a 3 × 3 cross erode to
// find the edge. Both run interleaved; the counter "opencv_over_ours" is
// the goal (at least 1). Also the tracing of a 64 × 64 tip bitmap.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "desktop/canvas/overlays/selection_overlay_image.h"
#include "desktop/canvas/overlays/tip_bitmap_outline.h"

namespace tavelu::desktop {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A soft ellipse filling most of the plane.
engine::SharedSelectionWire ellipse_plane(std::uint64_t side) {
  auto wire = std::make_shared<engine::SelectionWire>();
  wire->width = side;
  wire->height = side;
  wire->coverage = engine::SelectionCoverage(side * side, 0);
  const double c = static_cast<double>(side) / 2.0;
  for (std::uint64_t y = 0; y < side; ++y)
    for (std::uint64_t x = 0; x < side; ++x) {
      const double dx = (static_cast<double>(x) - c) / (0.45 * static_cast<double>(side));
      const double dy = (static_cast<double>(y) - c) / (0.35 * static_cast<double>(side));
      const double d = std::sqrt(dx * dx + dy * dy);
      wire->coverage[y * side + x] = d < 1.0 ? 255 : d < 1.01 ? 128 : 0;
    }
  return wire;
}

void BM_SelectionOverlayBesideOpenCv(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const engine::SharedSelectionWire plane = ellipse_plane(side);
  const OverlaySize size = overlay_image_size(side, side);
  cv::Mat source(static_cast<int>(side), static_cast<int>(side), CV_8UC1,
                 const_cast<std::uint8_t*>(plane->coverage.data()));
  const cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3));
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SelectionOverlayImage image = render_selection_overlay_image(plane, SelectionDisplay::outline);
    benchmark::DoNotOptimize(image.rgba.data());
    ours += seconds_since(t0);
    t0 = Clock::now();
    cv::Mat reduced;
    cv::Mat eroded;
    cv::resize(source, reduced, cv::Size(static_cast<int>(size.width), static_cast<int>(size.height)), 0, 0,
               cv::INTER_AREA);
    cv::erode(reduced, eroded, cross);
    benchmark::DoNotOptimize(eroded.data);
    theirs += seconds_since(t0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * ours / n;
  state.counters["opencv_ms"] = 1e3 * theirs / n;
  state.counters["opencv_over_ours"] = theirs / ours;
}
BENCHMARK(BM_SelectionOverlayBesideOpenCv)->Arg(4096)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TipOutlineTrace(benchmark::State& state) {
  // A soft round tip and a speckled one that falls back to coarser grids.
  std::array<std::uint8_t, 4096> tip{};
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      const double d = std::hypot(c - 31.5, r - 31.5) / 32.0;
      const bool speckle = state.range(0) == 1 && (r * 7 + c * 13) % 5 == 0;
      tip[static_cast<std::size_t>(r * 64 + c)] = d < 1.0 && (state.range(0) == 0 || speckle) ? 255 : 0;
    }
  std::uint32_t grid = 0;
  for (auto _ : state) {
    auto traced = trace_tip_bitmap_outline(tip, false, 0.7f, 30.0f);
    grid = traced ? traced->grid : 0;
    benchmark::DoNotOptimize(traced);
  }
  state.counters["grid"] = grid;
}
BENCHMARK(BM_TipOutlineTrace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
