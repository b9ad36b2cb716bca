// The histogram entries: counts of a pixel buffer, or of a step program's
// output at the sample positions.
#include <cstdint>
#include <cstring>

#include "detail/engine.h"
#include "detail/histogram.h"
#include "entries.h"
#include "tavelu/support/checks.h"

namespace tavelu::compositing {

std::uint32_t histogram_compute(const HistogramRequest* request, const std::uint32_t* pixels,
                                std::uint64_t pixel_count, HistogramCounts* output) {
  // Null and alignment are settled first because the next checks read through `request` and
  // `output`.
  if (pixels == nullptr || !support::aligned(pixels, 4) || request == nullptr || output == nullptr ||
      !support::aligned(request, 4) || !support::aligned(output, 8)) {
    return TAVELU_FAILED;
  }
  // The header of `output` is read as input, so the caller has to fill it in before the call.
  if (!detail::request_ok(*request) || !detail::output_header_ok(*output)) {
    return TAVELU_FAILED;
  }
  // Compares the caller's count with the extent of the view, which the sampling loop relies on for
  // staying inside `pixels`.
  if (pixel_count < support::view_extent(request->width, request->height, request->stride)) {
    return TAVELU_FAILED;
  }
  const auto pixel_range = support::element_range(pixels, pixel_count, 4);
  const auto request_range = support::byte_range(request, sizeof(HistogramRequest));
  const auto counts = support::byte_range(output, sizeof(HistogramCounts));
  // The counts may overlap neither input. Pixels and request are not compared with each other, as
  // both are only read.
  if (!pixel_range || !request_range || !counts || support::overlaps(*pixel_range, *counts) ||
      support::overlaps(*request_range, *counts)) {
    return TAVELU_FAILED;
  }
  const support::SampleGrid plan = support::sample_grid(request->width, request->height, request->max_samples);
  // Counted in a local record and copied out at the end, so a refused call leaves `output` as it
  // was.
  HistogramCounts result;
  detail::begin_counts(result, plan);
  for (std::uint32_t row = 0; row < plan.rows; ++row) {
    // sample_x serves rows as well as columns. `y` is 64 bits wide so that y * stride does not
    // wrap: row 70000 at stride 70000 is index 4,900,000,000, beyond 32 bits.
    const std::uint64_t y = detail::sample_x(row, plan.rows, request->height);
    for (std::uint32_t column = 0; column < plan.columns; ++column) {
      const std::uint32_t x = detail::sample_x(column, plan.columns, request->width);
      detail::count_sample(result, pixels[y * request->stride + x]);
    }
  }
  std::memcpy(output, &result, sizeof(result));
  return TAVELU_OK;
}

std::uint32_t histogram_plan(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                             const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                             std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                             HistogramCounts* output) {
  // The two zeros are the canvas width and height; a histogram has no destination canvas.
  detail::EngineData data =
      detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count, 0, 0, tables, table_count);
  // Set after engine_data has built the record, as add_adjustments in hsl.cpp does for its
  // programs.
  data.channel_tables = true;
  return detail::run_histogram_engine(request, data, output);
}

}  // namespace tavelu::compositing
