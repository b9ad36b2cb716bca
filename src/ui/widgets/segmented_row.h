#pragma once
// A row of segments that share a width (a switch of modes): equal shares
// while every label fits its share, else each label's own width and the
// rest shared, and in a row too narrow for that, shares in proportion to
// the labels, whose text is then elided.

#include <span>
#include <vector>

namespace tavelu::ui {

// The widths of segments whose labels need `needs` (text and padding),
// sharing `available` with `spacing` between neighbours; each at least 1.
std::vector<float> segment_widths(std::span<const float> needs, float available, float spacing);

}  // namespace tavelu::ui
