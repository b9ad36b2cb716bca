#pragma once
// The spatial orders that aligning and distributing layers need: by one edge
// of the content bounds, or by the centre along one axis. Both give the
// request positions 0..n-1 in sorted order, ties broken by the smaller id.

#include <cstdint>
#include <span>
#include <vector>

namespace tavelu::engine {

// One requested layer: its content bounds (right and bottom exclusive,
// left < right, top < bottom) and its id.
struct ArrangedLayer {
  uint64_t left = 0;
  uint64_t top = 0;
  uint64_t right = 0;
  uint64_t bottom = 0;
  uint64_t id = 0;
};

enum class ArrangeEdge : uint8_t { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
enum class ArrangeAxis : uint8_t { kHorizontal = 0, kVertical = 1 };

// The insertion step of the edge order: the last position of `run` moves
// left past every position whose layer it precedes.
void sort_layers_by_edge_step(std::span<uint64_t> run, std::span<const ArrangedLayer> layers, ArrangeEdge edge);
// Twice the centre on the axis, compared signed; ties by id.
bool layer_center_less(const ArrangedLayer& a, const ArrangedLayer& b, ArrangeAxis axis);

std::vector<uint64_t> order_layers_by_edge(std::span<const ArrangedLayer> layers, ArrangeEdge edge);
std::vector<uint64_t> order_layers_by_center(std::span<const ArrangedLayer> layers, ArrangeAxis axis);

}  // namespace tavelu::engine
