// Histograms of red, green and blue over an even grid of samples, of a
// pixel buffer or of a step program's output at the sample positions.
#include "detail/histogram.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "detail/engine.h"
#include "detail/pixel.h"
#include "tavelu/support/checks.h"

namespace tavelu::compositing::detail {

// Evaluates a step program one pixel at a time at the centres of grid cells and tallies the
// channels. The run checks counts, then pointers, then headers, then address ranges, each stage
// relying on the one before. Tallies build up in a local record that reaches the caller only at
// the end, so a rejected call leaves the output untouched.
void count_sample(HistogramCounts& counts, std::uint32_t pixel) {
  if (alpha_of(pixel) == 0) {
    return;
  }
  ++counts.counted;
  ++counts.red[red_of(pixel)];
  ++counts.green[green_of(pixel)];
  ++counts.blue[blue_of(pixel)];
  // Each counted sample adds three here: 0xFF0A0A14 raises combined[10] twice and combined[20]
  // once.
  ++counts.combined[red_of(pixel)];
  ++counts.combined[green_of(pixel)];
  ++counts.combined[blue_of(pixel)];
}

void begin_counts(HistogramCounts& counts, const support::SampleGrid& plan) {
  // Must precede the header and grid fields, which it would otherwise wipe.
  std::memset(&counts, 0, sizeof(counts));
  counts.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(HistogramCounts)};
  counts.columns = plan.columns;
  counts.rows = plan.rows;
  // Widened first so the product cannot wrap at 32 bits.
  counts.planned = static_cast<std::uint64_t>(plan.columns) * plan.rows;
}

// Centre of the cell, rounded down: 4 cells over a side of 10 give 1, 3, 6, 8. Needs cells above
// 0; any index below cells stays below side.
std::uint32_t sample_x(std::uint32_t index, std::uint32_t cells, std::uint32_t side) {
  return static_cast<std::uint32_t>((2ull * index + 1) * side / (2ull * cells));
}

bool request_ok(const HistogramRequest& request) {
  return request.header.version == TAVELU_ABI_VERSION && request.header.size >= sizeof(HistogramRequest) &&
         support::valid_side(request.width) && support::valid_side(request.height) &&
         request.stride >= request.width && request.max_samples >= 1 &&
         request.max_samples <= TAVELU_HISTOGRAM_MAX_SAMPLES;
}

// The caller must fill in this header before the call; a larger size is accepted.
bool output_header_ok(const HistogramCounts& output) {
  return output.header.version == TAVELU_ABI_VERSION && output.header.size >= sizeof(HistogramCounts);
}

std::uint32_t run_histogram_engine(const HistogramRequest* request, EngineData data, HistogramCounts* output) {
  if (data.step_count < 1 || data.step_count > TAVELU_COMPOSITE_MAX_STEPS || data.layer_count < 1 ||
      data.layer_count > TAVELU_COMPOSITE_MAX_LAYERS || data.mask_count > TAVELU_COMPOSITE_MAX_MASKS ||
      data.table_count > TAVELU_COMPOSITE_MAX_TABLES) {
    return TAVELU_FAILED;
  }
  // Masks and tables may be null only when their count is 0.
  if (request == nullptr || output == nullptr || data.steps == nullptr || data.layers == nullptr ||
      (data.mask_count > 0 && data.masks == nullptr) || (data.table_count > 0 && data.tables == nullptr) ||
      !support::aligned(request, 4) || !support::aligned(output, 8)) {
    return TAVELU_FAILED;
  }
  // request_ok allows a stride wider than the width; this path does not.
  if (!request_ok(*request) || request->stride != request->width || !output_header_ok(*output)) {
    return TAVELU_FAILED;
  }
  const auto counts = support::byte_range(output, sizeof(HistogramCounts));
  const auto request_range = support::byte_range(request, sizeof(HistogramRequest));
  const auto steps = support::element_range(data.steps, data.step_count, sizeof(CompositeStep));
  const auto layers = support::element_range(data.layers, data.layer_count, sizeof(CompositeLayer));
  const auto masks = support::element_range(data.masks, data.mask_count, sizeof(MaskSource));
  const auto tables = support::element_range(data.tables, data.table_count, TAVELU_LOOKUP_TABLE_BYTES);
  // Inputs may overlap one another, but none may touch the output record.
  if (!counts || !request_range || !steps || !layers || !masks || !tables || support::overlaps(*counts, *request_range) ||
      support::overlaps(*counts, *steps) || support::overlaps(*counts, *layers) || support::overlaps(*counts, *masks) ||
      support::overlaps(*counts, *tables)) {
    return TAVELU_FAILED;
  }
  const std::uint32_t width = request->width;
  const std::uint32_t height = request->height;
  const std::uint32_t budget = request->max_samples;
  // Set before validation and evaluation, which both work over this canvas.
  data.canvas_width = width;
  data.canvas_height = height;
  // The whole program is checked once through the engine on a private pixel.
  alignas(8) std::uint32_t probe = 0;
  const RasterView probe_view{&probe, 1, 1, 1, 1, 0, 0, 0};
  if (!validate_engine(data, &probe_view)) {
    return TAVELU_FAILED;
  }
  // Validation saw only the probe as destination, so the layer planes are compared with the real
  // output here.
  for (std::uint32_t index = 0; index < data.layer_count; ++index) {
    const auto plane = support::element_range(data.layers[index].pixels, data.layers[index].len, 4);
    if (!plane || support::overlaps(*plane, *counts)) {
      return TAVELU_FAILED;
    }
  }
  for (std::uint32_t index = 0; index < data.mask_count; ++index) {
    // A constant mask has null data and length 0, an empty range that overlaps nothing.
    const auto plane = support::byte_range(data.masks[index].data, data.masks[index].len);
    if (!plane || support::overlaps(*plane, *counts)) {
      return TAVELU_FAILED;
    }
  }
  const support::SampleGrid plan = support::sample_grid(width, height, budget);
  HistogramCounts result;
  begin_counts(result, plan);
  // Program keeps a reference to data, which is this call's own copy and outlives it.
  Program program(data);
  for (std::uint32_t row = 0; row < plan.rows; ++row) {
    const std::uint32_t y = sample_x(row, plan.rows, height);
    for (std::uint32_t column = 0; column < plan.columns; ++column) {
      std::uint32_t pixel = 0;
      // Sample positions need not be adjacent, so each is a span of one pixel.
      program.evaluate(sample_x(column, plan.columns, width), y, 1, &pixel);
      count_sample(result, pixel);
    }
  }
  // Copies only this record's size, even if the caller's header states more.
  std::memcpy(output, &result, sizeof(result));
  return TAVELU_OK;
}

}  // namespace tavelu::compositing::detail
