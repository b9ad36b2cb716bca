#pragma once
// A row of segments that share a width (a switch of modes): equal shares
// while every label fits its share, else each label's own width and the
// rest shared; in a row too narrow for that the labels first give up
// padding, then share in proportion to their widths, elided.

#include <span>
#include <vector>

namespace tavelu::ui {

struct SegmentRow {
  std::vector<float> widths;  // each at least 1
  float padding = 0;          // on either side of each label
};

// Segments for labels `texts` wide sharing `available` with `spacing`
// between neighbours, `padding` on either side of a label while the row has
// room for it, down to `least` before a label is elided.
SegmentRow segment_row(std::span<const float> texts, float available, float spacing, float padding, float least);

}  // namespace tavelu::ui
