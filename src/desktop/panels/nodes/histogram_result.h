#pragma once
// The histogram the Nodes tab hands to its curves and levels bodies: the
// Histogram section's last result while it still describes the document.

#include <memory>

#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/histogram_underlay.h"

namespace tavelu::desktop::nodes {

inline std::shared_ptr<const HistogramBins> current_histogram_bins(const HistogramDocumentFacts& document) {
  std::shared_ptr<const HistogramResult> result = current_histogram_result(document);
  if (result == nullptr) return nullptr;
  return std::shared_ptr<const HistogramBins>(result, &result->bins);
}

}  // namespace tavelu::desktop::nodes
