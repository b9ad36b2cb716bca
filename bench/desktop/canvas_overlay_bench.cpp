// The outline picture of a 4096² and a 1024² selection beside OpenCV
// making the same RGBA picture from the same plane (checked byte for byte
// before timing). Both run interleaved; the counter "opencv_over_ours" is
// the goal (at least 1). Also the outline at zooms below 100 % and the
// tracing of a 64 × 64 tip bitmap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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
engine::SharedSelectionWire ellipse_plane(std::uint64_t width, std::uint64_t height) {
  auto wire = std::make_shared<engine::SelectionWire>();
  wire->width = width;
  wire->height = height;
  wire->coverage = engine::SelectionCoverage(width * height, 0);
  const double cx = static_cast<double>(width) / 2.0;
  const double cy = static_cast<double>(height) / 2.0;
  for (std::uint64_t y = 0; y < height; ++y)
    for (std::uint64_t x = 0; x < width; ++x) {
      const double dx = (static_cast<double>(x) - cx) / (0.45 * static_cast<double>(width));
      const double dy = (static_cast<double>(y) - cy) / (0.35 * static_cast<double>(height));
      const double d = std::sqrt(dx * dx + dy * dy);
      wire->coverage[y * width + x] = d < 1.0 ? 255 : d < 1.01 ? 128 : 0;
    }
  return wire;
}

// OpenCV making the same picture from the same plane: per image pixel the
// block's maximum and minimum (a k × k dilate and erode anchored at the
// block's corner, then every k-th pixel), the pixels below the threshold,
// their 4-neighbourhood (a cross dilate with the border counted as below),
// the marked pixels, and the dashes copied through them into cleared RGBA.
struct OpenCvOutline {
  std::uint32_t block = 1;
  std::uint8_t threshold = 128;
  cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3));
  cv::Mat square;
  cv::Mat dashes;

  OpenCvOutline(std::uint64_t side, OverlaySize size, std::uint8_t t) : threshold(t) {
    block = static_cast<std::uint32_t>(side / size.width);
    square = cv::Mat::ones(static_cast<int>(block), static_cast<int>(block), CV_8U);
    dashes = cv::Mat(static_cast<int>(size.height), static_cast<int>(size.width), CV_8UC4);
    for (int y = 0; y < dashes.rows; ++y)
      for (int x = 0; x < dashes.cols; ++x) {
        const std::uint8_t v = ((x / 4 + y / 4) % 2 == 0) ? 255 : 0;
        dashes.at<cv::Vec4b>(y, x) = cv::Vec4b(v, v, v, 255);
      }
  }

  cv::Mat run(const cv::Mat& source) const {
    cv::Mat maximum = source;
    cv::Mat value = source;
    if (block > 1) {
      const cv::Point corner(0, 0);
      cv::Mat high, low;
      cv::dilate(source, high, square, corner);
      cv::erode(source, low, square, corner);
      cv::resize(high, maximum, dashes.size(), 0, 0, cv::INTER_NEAREST);
      cv::resize(low, value, dashes.size(), 0, 0, cv::INTER_NEAREST);
    }
    cv::Mat below, straddles, near, marked;
    cv::compare(maximum, threshold, below, cv::CMP_LT);
    cv::compare(value, threshold, straddles, cv::CMP_LT);
    cv::dilate(below, near, cross, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::bitwise_or(near, straddles, near);
    cv::subtract(near, below, marked);
    cv::Mat out = cv::Mat::zeros(dashes.size(), CV_8UC4);
    dashes.copyTo(out, marked);
    return out;
  }
};

void BM_SelectionOverlayBesideOpenCv(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const engine::SharedSelectionWire plane = ellipse_plane(side, side);
  const OverlaySize size = overlay_image_size(side, side);
  cv::Mat source(static_cast<int>(side), static_cast<int>(side), CV_8UC1,
                 const_cast<std::uint8_t*>(plane->coverage.data()));
  const OpenCvOutline opencv(side, size, outline_threshold(255));
  // Like with like: the same bytes from both.
  {
    const SelectionOverlayImage image = render_selection_overlay_image(plane, SelectionDisplay::outline, 1.0f);
    const cv::Mat theirs = opencv.run(source);
    if (image.rgba.size() != theirs.total() * 4 ||
        !std::equal(image.rgba.begin(), image.rgba.end(), theirs.data)) {
      state.SkipWithError("OpenCV's picture differs from ours");
      return;
    }
  }
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SelectionOverlayImage image = render_selection_overlay_image(plane, SelectionDisplay::outline, 1.0f);
    benchmark::DoNotOptimize(image.rgba.data());
    ours += seconds_since(t0);
    t0 = Clock::now();
    cv::Mat out = opencv.run(source);
    benchmark::DoNotOptimize(out.data);
    theirs += seconds_since(t0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1e3 * ours / n;
  state.counters["opencv_ms"] = 1e3 * theirs / n;
  state.counters["opencv_over_ours"] = theirs / ours;
}
BENCHMARK(BM_SelectionOverlayBesideOpenCv)->Arg(4096)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The outline of a plane (width, height) shown at a zoom (in percent):
// below 100 % it is built on no more texels than the screen shows, so
// blocks may become uneven.
void BM_SelectionOutlineAtZoom(benchmark::State& state) {
  const auto width = static_cast<std::uint64_t>(state.range(0));
  const auto height = static_cast<std::uint64_t>(state.range(1));
  const float scale = static_cast<float>(state.range(2)) / 100.0f;
  const engine::SharedSelectionWire plane = ellipse_plane(width, height);
  std::uint32_t texels = 0;
  for (auto _ : state) {
    SelectionOverlayImage image = render_selection_overlay_image(plane, SelectionDisplay::outline, scale);
    texels = image.size.width;
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.counters["texels_across"] = texels;
}
BENCHMARK(BM_SelectionOutlineAtZoom)
    ->Args({4096, 4096, 100})
    ->Args({4096, 4096, 20})
    ->Args({1200, 900, 100})
    ->Args({1200, 900, 74})
    ->Args({1200, 900, 49})
    ->Args({1200, 900, 25})
    ->Args({1024, 1024, 100})
    ->Args({1024, 1024, 74})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
