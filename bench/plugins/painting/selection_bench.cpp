// Selection kernels on 4096 x 4096 planes: the grey expand (dilation by a
// disk) at radius 4, 64 and 256, whose time must not grow with the radius,
// on uniform noise and on feathered shapes; and the magic wand from a seed
// beside OpenCV's floodFill of the same pixels with the same fixed range and
// 4-connectivity.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "entries.h"

namespace {

constexpr uint32_t kSide = 4096;
constexpr size_t kSamples = size_t{kSide} * kSide;

// Box blur of radius k along rows then columns, edges repeated.
void box_blur(std::vector<uint16_t>& plane, uint32_t k) {
  std::vector<uint16_t> across(plane.size());
  // Clamps an index to the plane, which repeats the edge sample for windows that reach outside.
  const auto at = [](int64_t i) { return static_cast<size_t>(std::clamp<int64_t>(i, 0, kSide - 1)); };
  for (size_t y = 0; y < kSide; ++y) {
    uint32_t sum = 0;
    // The first window is summed in full; after that each step adds one sample and drops one, so
    // the cost per pixel does not depend on k. On entry to each x the sum covers x - k to x + k.
    for (int64_t i = -int64_t{k}; i <= int64_t{k}; ++i) sum += plane[y * kSide + at(i)];
    for (size_t x = 0; x < kSide; ++x) {
      // With k = 8 the window holds 17 samples, so a flat area of 255 sums to 4335 and divides
      // back to exactly 255. Other averages round down.
      across[y * kSide + x] = static_cast<uint16_t>(sum / (2 * k + 1));
      sum += plane[y * kSide + at(static_cast<int64_t>(x + k + 1))];
      sum -= plane[y * kSide + at(static_cast<int64_t>(x) - int64_t{k})];
    }
  }
  // The column pass reads the finished row pass and writes back to the plane. Two buffers are
  // needed because the sliding sum later subtracts samples whose positions have already been
  // written.
  for (size_t x = 0; x < kSide; ++x) {
    uint32_t sum = 0;
    for (int64_t i = -int64_t{k}; i <= int64_t{k}; ++i) sum += across[at(i) * kSide + x];
    for (size_t y = 0; y < kSide; ++y) {
      plane[y * kSide + x] = static_cast<uint16_t>(sum / (2 * k + 1));
      sum += across[at(static_cast<int64_t>(y + k + 1)) * kSide + x];
      sum -= across[at(static_cast<int64_t>(y) - int64_t{k}) * kSide + x];
    }
  }
}

// Built once on first use and then shared. The fixed seed gives every run the same bytes, so
// timings can be compared between runs.
const std::vector<uint8_t>& noise_mask() {
  static const std::vector<uint8_t> mask = [] {
    std::vector<uint8_t> m(kSamples);
    std::mt19937 rng(11);
    for (uint8_t& v : m) v = static_cast<uint8_t>(rng());
    return m;
  }();
  return mask;
}

// Sixty disks, feathered by two box blurs of radius 8: flat regions with
// ramps of about 34 pixels, like a feathered selection.
const std::vector<uint8_t>& feathered_mask() {
  static const std::vector<uint8_t> mask = [] {
    std::vector<uint16_t> plane(kSamples, 0);
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
      // Radii run from 20 to 531. Centres may lie near an edge, so the loops below clip each disk
      // to the plane; overlapping disks set 255 again and do not add up.
      const int64_t cx = rng() % kSide, cy = rng() % kSide, r = 20 + rng() % (kSide / 8);
      for (int64_t y = std::max<int64_t>(0, cy - r); y < std::min<int64_t>(kSide, cy + r); ++y)
        for (int64_t x = std::max<int64_t>(0, cx - r); x < std::min<int64_t>(kSide, cx + r); ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) plane[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] = 255;
    }
    box_blur(plane, 8);
    box_blur(plane, 8);
    // Narrowing to bytes loses nothing, since averages of values from 0 to 255 stay in that range.
    return std::vector<uint8_t>(plane.begin(), plane.end());
  }();
  return mask;
}

// Takes the mask as a function, so the plane is built when the benchmark runs and not when it is
// registered. The call comes before the timed loop, which keeps the building out of the result.
void grey_expand(benchmark::State& state, const std::vector<uint8_t>& (*mask)()) {
  const std::vector<uint8_t>& plane = mask();
  std::vector<uint8_t> out(kSamples);
  const MaskView view{plane.data(), plane.size(), kSide, kSide, kSide, 0};
  const EdgeOptions options{TAVELU_EDGE_EXPAND, static_cast<uint32_t>(state.range(0)), TAVELU_EDGE_EXTEND};
  for (auto _ : state) {
    if (tavelu::painting::selection_edges(&options, &view, out.data(), out.size()) != 0) state.SkipWithError("refused");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSamples});
}

// An opaque image of one colour with noise of +-8 per channel, crossed by
// 400 bars of a far colour: the wand at tolerance 16 floods most of it
// around the bars.
struct WandImage {
  // Both members hold the same colours in the layout each library reads, so the two floods see
  // identical input.
  std::vector<uint32_t> pixels;  // A<<24 | R<<16 | G<<8 | B
  cv::Mat bgr;
};

const WandImage& wand_image() {
  static const WandImage image = [] {
    WandImage made;
    made.pixels.resize(kSamples);
    made.bgr.create(kSide, kSide, CV_8UC3);
    std::mt19937 rng(3);
    std::vector<uint8_t> bar(kSamples, 0);
    for (int i = 0; i < 400; ++i) {
      const uint32_t x = static_cast<uint32_t>(rng() % kSide), y = static_cast<uint32_t>(rng() % kSide);
      const bool across = (rng() & 1) != 0;
      const uint32_t length = 50 + static_cast<uint32_t>(rng() % 400);
      for (uint32_t j = 0; j < length; ++j) {
        // A bar that reaches the border stays on the last row or column and marks it repeatedly;
        // it does not wrap to the other side.
        const uint32_t bx = across ? std::min(kSide - 1, x + j) : x, by = across ? y : std::min(kSide - 1, y + j);
        bar[size_t{by} * kSide + bx] = 1;
      }
    }
    // The seed pixel must not be part of a bar, or the flood would start from the bar colour.
    bar[0] = 0;
    for (size_t i = 0; i < kSamples; ++i) {
      int channel[3] = {100, 150, 200};
      // Noise keeps each channel within 8 of the seed, inside the tolerance of 16, while a bar
      // differs by at least 92 - 20 = 72 from any background pixel. The flood thus stops only at
      // bars and at the image border.
      for (int& c : channel) c = bar[i] ? 20 : c + static_cast<int>(rng() % 17) - 8;
      // The seed gets the exact base colour. With noise of its own, say +8, a pixel at -8 would be
      // 16 away and just at the limit.
      if (i == 0) channel[0] = 100, channel[1] = 150, channel[2] = 200;
      made.pixels[i] = 0xFF000000u | static_cast<uint32_t>(channel[0]) << 16 | static_cast<uint32_t>(channel[1]) << 8 |
                       static_cast<uint32_t>(channel[2]);
      uint8_t* to = made.bgr.ptr<uint8_t>(static_cast<int>(i / kSide)) + (i % kSide) * 3;
      // OpenCV's channel order is blue, green, red, so the channels are stored in reverse.
      to[0] = static_cast<uint8_t>(channel[2]);
      to[1] = static_cast<uint8_t>(channel[1]);
      to[2] = static_cast<uint8_t>(channel[0]);
    }
    return made;
  }();
  return image;
}

constexpr uint32_t kTolerance = 16;

void ours_wand(benchmark::State& state) {
  std::vector<uint32_t> pixels = wand_image().pixels;
  std::vector<uint8_t> out(kSamples);
  const RasterView source{pixels.data(), pixels.size(), kSide, kSide, kSide, 0, 0, 0};
  const MaskView none{};
  const ColorSelectionOptions options{TAVELU_COLOR_SELECT_SEED, TAVELU_SELECTION_REPLACE, 0, 0, kTolerance, 1};
  int64_t selected = 0;
  for (auto _ : state) {
    if (tavelu::painting::select_color(&options, &source, &none, out.data(), out.size()) != 0)
      state.SkipWithError("refused");
    benchmark::DoNotOptimize(out.data());
  }
  // Counted once from the last output, outside the timing. The OpenCV benchmark reports a counter
  // of the same name, so the sizes of the two selections can be compared.
  for (uint8_t v : out) selected += v != 0;
  state.counters["selected"] = static_cast<double>(selected);
  state.SetItemsProcessed(state.iterations() * int64_t{kSamples});
}

void opencv_flood_fill(benchmark::State& state) {
  const WandImage& image = wand_image();
  // OpenCV requires the mask to be two pixels larger each way: the one-pixel border stops the fill
  // at the image edge.
  cv::Mat mask(kSide + 2, kSide + 2, CV_8UC1);
  const cv::Scalar range(kTolerance, kTolerance, kTolerance);
  // The low bits choose 4-connectivity and 255 << 8 is the value written to the mask. Fixed range
  // compares each pixel with the seed and not with its neighbour, and mask-only leaves the shared
  // image unchanged for the next iteration.
  const int flags = 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
  int64_t selected = 0;
  for (auto _ : state) {
    // Nonzero mask pixels block the fill, so without this reset the second iteration would find
    // its seed already filled. The clearing is part of the measured time.
    mask.setTo(0);
    selected = cv::floodFill(image.bgr, mask, cv::Point(0, 0), cv::Scalar(), nullptr, range, range, flags);
    benchmark::DoNotOptimize(mask.data);
  }
  state.counters["selected"] = static_cast<double>(selected);
  state.SetItemsProcessed(state.iterations() * int64_t{kSamples});
}

BENCHMARK_CAPTURE(grey_expand, noise, noise_mask)->Arg(4)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(grey_expand, feathered, feathered_mask)->Arg(4)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(ours_wand)->Unit(benchmark::kMillisecond);
BENCHMARK(opencv_flood_fill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
