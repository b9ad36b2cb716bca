// Histograms of red, green and blue over an even grid of samples, of a
// pixel buffer or of a step program's output at the sample positions.
#include "detail/histogram.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "detail/engine.h"
#include "detail/guard.h"
#include "detail/memory.h"
#include "detail/pixel.h"
#include "tavelu/compositing.h"

namespace tavelu::compositing {
namespace detail {

SamplePlan plan_samples(std::uint32_t width, std::uint32_t height, std::uint32_t budget) {
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  if (budget >= area) {
    return SamplePlan{width, height};
  }
  const double estimate = std::floor(std::sqrt(static_cast<double>(width) * budget / height));
  const std::uint32_t limit = width < budget ? width : budget;
  std::uint32_t columns = estimate < 1.0 ? 1u : (estimate > limit ? limit : static_cast<std::uint32_t>(estimate));
  if (columns < 1) columns = 1;
  std::uint32_t rows = budget / columns;
  if (rows > height) rows = height;
  if (rows < 1) rows = 1;
  return SamplePlan{columns, rows};
}

namespace {

void count_sample(HistogramCounts& counts, std::uint32_t pixel) {
  if (alpha_of(pixel) == 0) {
    return;
  }
  ++counts.counted;
  ++counts.red[red_of(pixel)];
  ++counts.green[green_of(pixel)];
  ++counts.blue[blue_of(pixel)];
  ++counts.combined[red_of(pixel)];
  ++counts.combined[green_of(pixel)];
  ++counts.combined[blue_of(pixel)];
}

void begin_counts(HistogramCounts& counts, const SamplePlan& plan) {
  std::memset(&counts, 0, sizeof(counts));
  counts.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(HistogramCounts)};
  counts.columns = plan.columns;
  counts.rows = plan.rows;
  counts.planned = static_cast<std::uint64_t>(plan.columns) * plan.rows;
}

std::uint32_t sample_x(std::uint32_t column, std::uint32_t columns, std::uint32_t width) {
  return static_cast<std::uint32_t>((2ull * column + 1) * width / (2ull * columns));
}

bool request_ok(const HistogramRequest& request) {
  return request.header.version == 1 && request.header.size >= sizeof(HistogramRequest) && request.width >= 1 &&
         request.width <= TAVELU_MAX_SIDE && request.height >= 1 && request.height <= TAVELU_MAX_SIDE &&
         request.stride >= request.width && request.max_samples >= 1 &&
         request.max_samples <= TAVELU_HISTOGRAM_MAX_SAMPLES;
}

bool output_header_ok(const HistogramCounts& output) {
  return output.header.version == 1 && output.header.size >= sizeof(HistogramCounts);
}

}  // namespace

std::uint32_t run_histogram_engine(const HistogramRequest* request, EngineData data, HistogramCounts* output) {
  if (data.step_count < 1 || data.step_count > TAVELU_COMPOSITE_MAX_STEPS || data.layer_count < 1 ||
      data.layer_count > TAVELU_COMPOSITE_MAX_LAYERS || data.mask_count > TAVELU_COMPOSITE_MAX_MASKS ||
      data.table_count > TAVELU_COMPOSITE_MAX_TABLES) {
    return TAVELU_FAILED;
  }
  if (request == nullptr || output == nullptr || data.steps == nullptr || data.layers == nullptr ||
      (data.mask_count > 0 && data.masks == nullptr) || (data.table_count > 0 && data.tables == nullptr) ||
      !aligned(request, 4) || !aligned(output, 8)) {
    return TAVELU_FAILED;
  }
  if (!request_ok(*request) || request->stride != request->width || !output_header_ok(*output)) {
    return TAVELU_FAILED;
  }
  const auto counts = byte_range(output, sizeof(HistogramCounts));
  const auto request_range = byte_range(request, sizeof(HistogramRequest));
  const auto steps = byte_range(data.steps, sizeof(CompositeStep) * static_cast<std::uint64_t>(data.step_count));
  const auto layers = byte_range(data.layers, sizeof(CompositeLayer) * static_cast<std::uint64_t>(data.layer_count));
  const auto masks = byte_range(data.masks, sizeof(MaskSource) * static_cast<std::uint64_t>(data.mask_count));
  const auto tables = byte_range(data.tables, 256ull * data.table_count);
  if (!counts || !request_range || !steps || !layers || !masks || !tables || overlaps(*counts, *request_range) ||
      overlaps(*counts, *steps) || overlaps(*counts, *layers) || overlaps(*counts, *masks) ||
      overlaps(*counts, *tables)) {
    return TAVELU_FAILED;
  }
  const std::uint32_t width = request->width;
  const std::uint32_t height = request->height;
  const std::uint32_t budget = request->max_samples;
  data.canvas_width = width;
  data.canvas_height = height;
  // The whole program is checked once through the engine on a private pixel.
  alignas(8) std::uint32_t probe = 0;
  const RasterView probe_view{&probe, 1, 1, 1, 1, 0, 0, 0};
  if (!validate_engine(data, &probe_view)) {
    return TAVELU_FAILED;
  }
  for (std::uint32_t index = 0; index < data.layer_count; ++index) {
    const auto plane = byte_range(data.layers[index].pixels, data.layers[index].len * 4);
    if (data.layers[index].len >= (std::uint64_t{1} << 61) || !plane || overlaps(*plane, *counts)) {
      return TAVELU_FAILED;
    }
  }
  for (std::uint32_t index = 0; index < data.mask_count; ++index) {
    const auto plane = byte_range(data.masks[index].data, data.masks[index].len);
    if (!plane || overlaps(*plane, *counts)) {
      return TAVELU_FAILED;
    }
  }
  const SamplePlan plan = plan_samples(width, height, budget);
  HistogramCounts result;
  begin_counts(result, plan);
  Program program(data);
  for (std::uint32_t row = 0; row < plan.rows; ++row) {
    const std::uint32_t y = sample_x(row, plan.rows, height);
    for (std::uint32_t column = 0; column < plan.columns; ++column) {
      std::uint32_t pixel = 0;
      program.evaluate(sample_x(column, plan.columns, width), y, 1, &pixel);
      count_sample(result, pixel);
    }
  }
  std::memcpy(output, &result, sizeof(result));
  return TAVELU_OK;
}

}  // namespace detail

namespace {

std::uint32_t histogram_compute(const HistogramRequest* request, const std::uint32_t* pixels,
                                std::uint64_t pixel_count, HistogramCounts* output) noexcept {
  return detail::guarded([&] {
    if (pixels == nullptr || !detail::aligned(pixels, 4) || request == nullptr || output == nullptr ||
        !detail::aligned(request, 4) || !detail::aligned(output, 8)) {
      return false;
    }
    if (!detail::request_ok(*request) || !detail::output_header_ok(*output)) {
      return false;
    }
    const std::uint64_t extent =
        request->width + static_cast<std::uint64_t>(request->height - 1) * request->stride;
    if (pixel_count < extent || pixel_count >= (std::uint64_t{1} << 61)) {
      return false;
    }
    const auto pixel_range = detail::byte_range(pixels, pixel_count * 4);
    const auto request_range = detail::byte_range(request, sizeof(HistogramRequest));
    const auto counts = detail::byte_range(output, sizeof(HistogramCounts));
    if (!pixel_range || !request_range || !counts || detail::overlaps(*pixel_range, *counts) ||
        detail::overlaps(*request_range, *counts)) {
      return false;
    }
    const detail::SamplePlan plan = detail::plan_samples(request->width, request->height, request->max_samples);
    HistogramCounts result;
    detail::begin_counts(result, plan);
    for (std::uint32_t row = 0; row < plan.rows; ++row) {
      const std::uint64_t y = detail::sample_x(row, plan.rows, request->height);
      for (std::uint32_t column = 0; column < plan.columns; ++column) {
        detail::count_sample(result, pixels[y * request->stride + detail::sample_x(column, plan.columns, request->width)]);
      }
    }
    std::memcpy(output, &result, sizeof(result));
    return true;
  });
}

std::uint32_t histogram_plan(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                             const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                             std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                             HistogramCounts* output) noexcept {
  return detail::guarded([&] {
    detail::EngineData data = detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count);
    data.tables = tables;
    data.table_count = table_count;
    data.channel_tables = true;
    return detail::run_histogram_engine(request, data, output) == TAVELU_OK;
  });
}

constexpr HistogramTableV1 kHistogramTable = {{TAVELU_ABI_VERSION, sizeof(HistogramTableV1)}, &histogram_compute,
                                              &histogram_plan};

}  // namespace
}  // namespace tavelu::compositing

extern "C" {

TAVELU_EXPORT const HistogramTableV1* tavelu_histogram_v1(void) {
  return &tavelu::compositing::kHistogramTable;
}

}  // extern "C"
