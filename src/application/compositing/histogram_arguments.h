#pragma once
// The arguments of a histogram query: the display composite, one raster's
// own pixels, or one image port of a compositing graph node bound to one
// document state; and the sample budget.

#include <cstdint>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/adjustments/node_histogram.h"

namespace tavelu::application {

enum class HistogramSourceKind : std::uint8_t { node_input, node_output, composite, layer };

struct HistogramSource {
  HistogramSourceKind kind = HistogramSourceKind::composite;
  std::uint32_t input_index = 0;
  std::uint64_t layer_id = 0;
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  std::uint32_t node_id = 0;
  engine::HistogramGraphView graph_view = engine::HistogramGraphView::source;
  std::uint32_t max_samples = 65536;
};

// Code "histogram_source" for every refusal.
Result<HistogramSource> read_histogram_source_arguments(const json::Value& args);

// A present, finite, whole JSON number 0..4294967295 (minus zero is zero);
// else "Histogram source requires an explicit integer selector".
Result<std::uint32_t> read_histogram_selector(const json::Value& args, std::string_view key);

}  // namespace tavelu::application
