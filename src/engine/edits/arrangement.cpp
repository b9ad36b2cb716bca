/*
 * Orders layers by sorting positions into the caller's span, leaving the layers themselves in
 * place. The edge order grows a sorted front part by one position at a time through
 * sort_layers_by_edge_step, while the centre order uses a stable sort with layer_center_less. An
 * empty request gives an empty order.
 */
#include "engine/edits/arrangement.h"

#include <algorithm>
#include <numeric>

namespace tavelu::engine {
namespace {

uint64_t edge_of(const ArrangedLayer& layer, ArrangeEdge edge) {
  switch (edge) {
    case ArrangeEdge::kLeft: return layer.left;
    case ArrangeEdge::kTop: return layer.top;
    case ArrangeEdge::kRight: return layer.right;
    case ArrangeEdge::kBottom: return layer.bottom;
  }
  // Reached only by a value outside the four enumerators, which then counts as the left edge.
  return layer.left;
}

bool edge_less(const ArrangedLayer& a, const ArrangedLayer& b, ArrangeEdge edge) {
  const uint64_t ka = edge_of(a, edge);
  const uint64_t kb = edge_of(b, edge);
  return ka != kb ? ka < kb : a.id < b.id;
}

std::vector<uint64_t> identity_order(size_t count) {
  std::vector<uint64_t> positions(count);
  std::iota(positions.begin(), positions.end(), uint64_t{0});
  return positions;
}

}  // namespace

void sort_layers_by_edge_step(std::span<uint64_t> run, std::span<const ArrangedLayer> layers, ArrangeEdge edge) {
  // Everything before the last position must already be sorted, since the walk stops at the first
  // layer it does not precede. Left edges 10, 30, 20 turn [0, 1, 2] into [0, 2, 1]. The test on k
  // keeps k - 1 valid and skips runs shorter than two.
  for (size_t k = run.size(); k-- > 1 && edge_less(layers[run[k]], layers[run[k - 1]], edge);) {
    std::swap(run[k], run[k - 1]);
  }
}

bool layer_center_less(const ArrangedLayer& a, const ArrangedLayer& b, ArrangeAxis axis) {
  const auto key = [&](const ArrangedLayer& layer) {
    // The sum is not halved, which keeps half-pixel centres apart: 2 to 4 gives 6 and 2 to 5 gives
    // 7, but integer halves would both be 3.
    return axis == ArrangeAxis::kHorizontal ? static_cast<int64_t>(layer.left + layer.right)
                                            : static_cast<int64_t>(layer.top + layer.bottom);
  };
  const int64_t ka = key(a);
  const int64_t kb = key(b);
  return ka != kb ? ka < kb : a.id < b.id;
}

std::vector<uint64_t> order_layers_by_edge(std::span<const ArrangedLayer> layers, ArrangeEdge edge) {
  std::vector<uint64_t> positions = identity_order(layers.size());
  for (size_t end = 2; end <= positions.size(); ++end) {
    sort_layers_by_edge_step(std::span(positions).first(end), layers, edge);
  }
  return positions;
}

std::vector<uint64_t> order_layers_by_center(std::span<const ArrangedLayer> layers, ArrangeAxis axis) {
  std::vector<uint64_t> positions = identity_order(layers.size());
  std::stable_sort(positions.begin(), positions.end(),
                   [&](uint64_t a, uint64_t b) { return layer_center_less(layers[a], layers[b], axis); });
  return positions;
}

}  // namespace tavelu::engine
