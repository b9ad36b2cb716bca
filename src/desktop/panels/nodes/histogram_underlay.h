#pragma once
// One histogram channel painted as faint columns under an editor's plot:
// at most 256 columns, each the largest bin it covers (never a sum), scaled
// linearly to the largest bin of the channel; and the one-line caption an
// editor shows under it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <imgui.h>

namespace tavelu::desktop::nodes {

struct HistogramResult;

// The four channels of a histogram answer: red, green, blue, combined RGB.
using HistogramBins = std::array<std::array<std::uint64_t, 256>, 4>;
// The channel an editor shows for its channel choice (0 master .. 3 blue).
inline std::size_t histogram_channel_of(std::uint32_t editor_channel) {
  return editor_channel == 0 ? 3 : editor_channel - 1;
}

struct HistogramColumn {
  std::uint32_t index = 0;  // 0..count-1 from the left
  std::uint64_t value = 0;  // never 0
};

struct HistogramColumns {
  std::uint32_t count = 1;
  std::uint64_t scale = 1;  // the largest bin, 1 when every bin is 0
  std::vector<HistogramColumn> filled;
};

// The columns for a rectangle `width` points wide.
HistogramColumns histogram_columns(std::span<const std::uint64_t, 256> bins, float width);

// The colour of every column: the weak text colour at a fifth of its
// opacity (the toolkit blends straight alpha).
ImU32 histogram_column_colour(ImU32 weak_text);

// The columns as one mesh in that colour.
void draw_histogram_underlay(ImDrawList& draw, ImVec2 min, ImVec2 max, std::span<const std::uint64_t, 256> bins);

// The caption (scope, Exact or Sampled) in weak text; its hover text names
// the scope, the counts and the revision.
void show_histogram_caption(const HistogramResult& result);

}  // namespace tavelu::desktop::nodes
