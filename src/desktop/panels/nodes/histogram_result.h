#pragma once
// The histogram the Nodes tab hands to its curves and levels bodies: the
// Histogram section's last result while it still describes the document.
// That section is not part of this program yet, so no result is current.

#include <memory>

#include "desktop/panels/nodes/histogram_underlay.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop::nodes {

inline std::shared_ptr<const HistogramBins> current_histogram_result(const engine::Document&) { return nullptr; }

}  // namespace tavelu::desktop::nodes
