// Histograms: the sample grid, what is counted, and the engine's refusals.
#include <memory>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// Requests go either to histogram_compute, which reads a pixel buffer, or to the plan entries,
// which run a step program and count its result. Each output starts filled with 0x5A bytes under a
// valid header, so a test can tell a field that was written from one left alone. Successful calls
// are checked against grids and bins worked out by hand, and refused calls must leave that fill in
// place.
std::unique_ptr<HistogramCounts> fresh_counts() {
  auto counts = std::make_unique<HistogramCounts>();
  std::memset(counts.get(), 0x5A, sizeof(HistogramCounts));
  counts->header = AbiHeader{1, sizeof(HistogramCounts)};
  return counts;
}

// Fills the header as version 1 with the record's own size; a test that wants a bad header has to
// build the request itself.
HistogramRequest request_of(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint32_t budget) {
  return HistogramRequest{{1, sizeof(HistogramRequest)}, width, height, stride, budget};
}

std::uint64_t sum(const std::uint64_t* bins) {
  std::uint64_t total = 0;
  for (int v = 0; v < 256; ++v) total += bins[v];
  return total;
}

// The 10000 pixels fit the budget of 65536, so each one is a sample. The transparent one is not
// counted, which leaves 9999, and pixel 1 has its own colours, which leaves 9998 in bin 128.
TEST(Histogram, SmallBufferIsSampledWhole) {
  std::vector<std::uint32_t> pixels(100 * 100, 0xFF808080u);
  pixels[0] = 0x00FFFFFFu;  // transparent: planned, not counted
  pixels[1] = 0xFF102030u;
  const HistogramRequest request = request_of(100, 100, 100, 65536);
  auto counts = fresh_counts();
  ASSERT_EQ(library().histogram->histogram_compute(&request, pixels.data(), pixels.size(), counts.get()), TAVELU_OK);
  EXPECT_EQ(counts->columns, 100u);
  EXPECT_EQ(counts->rows, 100u);
  EXPECT_EQ(counts->planned, 10000u);
  EXPECT_EQ(counts->counted, 9999u);
  EXPECT_EQ(counts->red[128], 9998u);
  EXPECT_EQ(counts->red[0x10], 1u);
  EXPECT_EQ(counts->green[0x20], 1u);
  EXPECT_EQ(counts->blue[0x30], 1u);
  EXPECT_EQ(counts->combined[128], 3u * 9998u);  // a grey sample adds 3 to its bin
  // The transparent pixel has 255 in red, so this bin would be 1 if its colour were counted.
  EXPECT_EQ(counts->red[255], 0u);
  // Every counted sample falls in exactly one red bin, so the bins add up to counted.
  EXPECT_EQ(sum(counts->red), 9999u);
  // Four sets of 256 eight-byte bins take 8192 bytes, and the remaining 32 hold the header, grid
  // and totals.
  EXPECT_EQ(counts->header.size, 8224u);
}

TEST(Histogram, FullCanvasGridSamplesCentresOfAnEvenGrid) {
  // Red carries the column and green the row (mod 256): with a 256 x 256
  // grid at 8, 24, 40, ... only bins 8 + 16k are hit, 4096 times each.
  constexpr std::uint32_t side = 4096;
  std::vector<std::uint32_t> plane(static_cast<std::size_t>(side) * side);
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) plane[static_cast<std::size_t>(y) * side + x] = 0xFF000000u | (x & 255) << 16 | (y & 255) << 8;
  }
  const CompositeLayer layers[1] = {layer_of(plane)};
  const CompositeStep steps[1] = {step(TAVELU_STEP_LAYER, 0)};
  const HistogramRequest request = request_of(side, side, side, 65536);
  auto counts = fresh_counts();
  ASSERT_EQ(library().histogram->histogram_plan(&request, steps, 1, layers, 1, nullptr, 0, nullptr, 0, counts.get()),
            TAVELU_OK);
  EXPECT_EQ(counts->columns, 256u);
  EXPECT_EQ(counts->rows, 256u);
  EXPECT_EQ(counts->planned, 65536u);
  for (std::uint32_t v = 0; v < 256; ++v) {
    // The 256 columns lie 16 apart and repeat modulo 256 after 16 of them, so each of the 16 bins
    // gets 16 columns of 256 rows, 4096 samples. Rows fill green the same way.
    const std::uint64_t expected = v % 16 == 8 ? 4096u : 0u;
    ASSERT_EQ(counts->red[v], expected) << v;
    ASSERT_EQ(counts->green[v], expected) << v;
  }
  EXPECT_EQ(counts->blue[0], 65536u);
}

// With a single row, the whole budget of 100 goes to columns, far fewer than the 4096 pixels
// available.
TEST(Histogram, WideStripCapsColumnsAtTheBudget) {
  std::vector<std::uint32_t> pixels(4096, 0xFF000000u);
  const HistogramRequest request = request_of(4096, 1, 4096, 100);
  auto counts = fresh_counts();
  ASSERT_EQ(library().histogram->histogram_compute(&request, pixels.data(), pixels.size(), counts.get()), TAVELU_OK);
  EXPECT_EQ(counts->columns, 100u);
  EXPECT_EQ(counts->rows, 1u);
  EXPECT_EQ(counts->planned, 100u);
}

TEST(Histogram, StrideIsAcceptedByComputeAndRefusedByTheEngine) {
  // Each row has 8 pixels and 2 of padding in the same opaque colour, so reading the padding would
  // count 40 instead of 32.
  std::vector<std::uint32_t> pixels(10 * 4, 0xFF010203u);
  const HistogramRequest request = request_of(8, 4, 10, 1000);
  auto counts = fresh_counts();
  ASSERT_EQ(library().histogram->histogram_compute(&request, pixels.data(), pixels.size(), counts.get()), TAVELU_OK);
  EXPECT_EQ(counts->counted, 32u);
  const CompositeLayer layers[1] = {layer_of(pixels)};
  const CompositeStep steps[1] = {step(TAVELU_STEP_LAYER, 0)};
  auto untouched = fresh_counts();
  EXPECT_EQ(library().histogram->histogram_plan(&request, steps, 1, layers, 1, nullptr, 0, nullptr, 0, untouched.get()),
            TAVELU_FAILED);
  EXPECT_EQ(untouched->columns, 0x5A5A5A5Au);
}

TEST(Histogram, EngineRefusalsLeaveTheOutputAsTheCallerSetIt) {
  std::vector<std::uint32_t> pixels(16, 0xFF808080u);
  const CompositeLayer layers[1] = {layer_of(pixels)};
  // The accepted shape, 16 pixels with a budget of 16, that the cases depart from.
  const HistogramRequest good = request_of(4, 4, 4, 16);
  struct Case {
    const char* name;
    std::vector<CompositeStep> steps;
    HistogramRequest request;
  };
  // Each case breaks one thing. The budget of 65537 is one above the value the tests above use
  // with success, the 5 x 4 canvas needs 20 pixels from a layer of 16, and the wrong version keeps
  // the right size of 24.
  const std::vector<Case> cases = {
      {"kind_14", {step(TAVELU_STEP_LAYER, 0), step(14, 0)}, good},
      {"no_steps", {}, good},
      {"last_step_mask_source", {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_MASK_SOURCE, 0)}, good},
      {"budget_0", {step(TAVELU_STEP_LAYER, 0)}, request_of(4, 4, 4, 0)},
      {"budget_65537", {step(TAVELU_STEP_LAYER, 0)}, request_of(4, 4, 4, 65537)},
      {"canvas_larger_than_layer", {step(TAVELU_STEP_LAYER, 0)}, request_of(5, 4, 5, 16)},
      {"version_2", {step(TAVELU_STEP_LAYER, 0)}, HistogramRequest{{2, 24}, 4, 4, 4, 16}},
  };
  for (const Case& c : cases) {
    auto counts = fresh_counts();
    EXPECT_EQ(library().histogram->histogram_plan(&c.request, c.steps.empty() ? nullptr : c.steps.data(),
                                                  static_cast<std::uint32_t>(c.steps.size()), layers, 1, nullptr, 0,
                                                  nullptr, 0, counts.get()),
              TAVELU_FAILED)
        << c.name;
    // Four fill bytes read as one number: the refusal came before anything was stored here.
    EXPECT_EQ(counts->columns, 0x5A5A5A5Au) << c.name;
  }
  // The HSL and quantization histograms run the same engine with their data.
  const CompositeStep posterize[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_POSTERIZE, 0, 0, 2, 1.0f)};
  // One record serves both calls: the refused one has to leave the header valid for the one that
  // follows.
  auto counts = fresh_counts();
  EXPECT_EQ(library().hsl->hsl_histogram(&good, posterize, 2, layers, 1, nullptr, 0, nullptr, 0, nullptr, 0, counts.get()),
            TAVELU_FAILED);
  ASSERT_EQ(library().quantization->quantization_histogram(&good, posterize, 2, layers, 1, nullptr, 0, nullptr, 0,
                                                            nullptr, 0, counts.get()),
            TAVELU_OK);
  EXPECT_EQ(counts->red[255], 16u);  // 128 posterizes to 255 with two levels
}

}  // namespace
}  // namespace tavelu::compositing::testing
