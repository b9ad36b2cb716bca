// The histogram engine: a step program evaluated at the sample positions of
// a bounded grid, its outputs counted.
#pragma once

#include <cstdint>

#include "detail/engine.h"
#include "tavelu/compositing.h"
#include "tavelu/support/sample_grid.h"

namespace tavelu::compositing::detail {

// The sample coordinate of grid cell `index` of `cells` along a side.
std::uint32_t sample_x(std::uint32_t index, std::uint32_t cells, std::uint32_t side);

// Zeroes the counts and stamps their header and the plan's grid.
void begin_counts(HistogramCounts& counts, const support::SampleGrid& plan);

// Counts one sample; transparent samples are not counted.
void count_sample(HistogramCounts& counts, std::uint32_t pixel);

bool request_ok(const HistogramRequest& request);
bool output_header_ok(const HistogramCounts& output);

// Validates and counts; data carries the program, its tables, HSL entries
// and quantization entries (canvas size is taken from the request).
std::uint32_t run_histogram_engine(const HistogramRequest* request, EngineData data, HistogramCounts* output);

}  // namespace tavelu::compositing::detail
