#pragma once
// histogram_query: red, green, blue and combined histograms of 256 bins of
// the display composite, one raster's own pixels, or one graph node's image,
// sampled on the compositor's grid within a budget.

#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_histogram_sample(PaintingSession& session, const json::Value& args);

// The answer's common keys: identity, revision, source, size, budget, grid
// and the four bin arrays.
json::Value build_histogram_result_json(const PaintingSession& session, std::string_view source,
                                        std::uint32_t max_samples, const HistogramCounts& counts);

}  // namespace tavelu::application
