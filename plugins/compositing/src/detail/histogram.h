// The histogram engine: a step program evaluated at the sample positions of
// a bounded grid, its outputs counted.
#pragma once

#include <cstdint>

#include "detail/engine.h"
#include "tavelu/compositing.h"

namespace tavelu::compositing::detail {

struct SamplePlan {
  std::uint32_t columns;
  std::uint32_t rows;
};

SamplePlan plan_samples(std::uint32_t width, std::uint32_t height, std::uint32_t budget);

// Validates and counts; data carries the program, its tables, HSL entries
// and quantization entries (canvas size is taken from the request).
std::uint32_t run_histogram_engine(const HistogramRequest* request, EngineData data, HistogramCounts* output);

}  // namespace tavelu::compositing::detail
