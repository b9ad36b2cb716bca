#pragma once
// The words that name what a histogram measured, translated in the
// compositing plugin's scope; numbers are never translated.

#include <string>

#include "desktop/panels/nodes/histogram/histogram_record.h"

namespace tavelu::desktop::nodes {

// "Visible Composite Histogram", "Raw Layer Histogram #7", or the view,
// node, port and input of a node scope.
std::string histogram_scope_title(const HistogramResult& result);
// The short caption under an editor: scope, " · ", Exact or Sampled.
std::string histogram_caption(const HistogramResult& result);
// The caption's hover text: title, counts and revision.
std::string histogram_caption_hover(const HistogramResult& result);
// The section's two lines of counts.
std::string histogram_sample_line(const HistogramResult& result);
std::string histogram_pixel_line(const HistogramResult& result);

}  // namespace tavelu::desktop::nodes
