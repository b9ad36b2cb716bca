// The edge and centre orders of aligning and distributing layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/edits/arrangement.h"

namespace tavelu::engine {
namespace {

// by_edge selects the function under test and also how edge_or_axis is read: 0 to 3 mean left,
// top, right and bottom, or 0 and 1 mean the horizontal and vertical axis. The expected values are
// positions in layers, not ids; bottoms of 40, 12 and 30 give 1, 2, 0.
struct OrderCase {
  const char* name;
  std::vector<ArrangedLayer> layers;
  bool by_edge;
  uint8_t edge_or_axis;
  std::vector<uint64_t> expected;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class ArrangementOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ArrangementOrders, SortPositions) {
  const OrderCase& c = GetParam();
  const auto order = c.by_edge ? order_layers_by_edge(c.layers, static_cast<ArrangeEdge>(c.edge_or_axis))
                               : order_layers_by_center(c.layers, static_cast<ArrangeAxis>(c.edge_or_axis));
  EXPECT_EQ(order, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrangementOrders,
    ::testing::Values(
        OrderCase{"single_layer", {{3, 4, 9, 9, 5}}, true, 0, {0}},
        // Same left edge: the smaller id first, whatever the request order.
        OrderCase{"equal_left_edges_by_id", {{10, 0, 20, 5, 9}, {10, 3, 30, 8, 4}, {2, 0, 5, 5, 7}}, true, 0,
                  {2, 1, 0}},
        OrderCase{"bottom_edges", {{0, 0, 5, 40, 1}, {0, 0, 5, 12, 2}, {0, 0, 5, 30, 3}}, true, 3, {1, 2, 0}},
        OrderCase{"right_edges", {{0, 0, 50, 1, 1}, {0, 0, 7, 1, 2}}, true, 2, {1, 0}},
        OrderCase{"top_edges", {{0, 9, 1, 10, 1}, {0, 2, 1, 10, 2}, {0, 2, 1, 10, 3}}, true, 1, {1, 2, 0}},
        // Centres 10 on the horizontal axis, widths 2 and 10: equal keys, then ids.
        OrderCase{"coinciding_centres_by_id", {{9, 0, 11, 1, 8}, {5, 0, 15, 1, 3}, {0, 0, 4, 1, 1}}, false, 0,
                  {2, 1, 0}},
        OrderCase{"vertical_centres", {{0, 10, 1, 30, 1}, {0, 0, 1, 10, 2}, {0, 12, 1, 20, 3}}, false, 1, {1, 2, 0}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Against a plain model: sort by (key, id) tuples.
TEST(ArrangementOrders, AgreeWithSortingByKeyAndId) {
  // The fixed seed makes each run build the same layers, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<ArrangedLayer> layers(1 + random() % 16);
    // Coordinates come from a small range to make equal keys common, and right and bottom exceed
    // left and top by at least 1. Ids are drawn from 40 values and may repeat within a round, so
    // layers can tie on both key and id.
    for (ArrangedLayer& layer : layers) {
      layer.left = random() % 8;
      layer.right = layer.left + 1 + random() % 8;
      layer.top = random() % 8;
      layer.bottom = layer.top + 1 + random() % 8;
      layer.id = 1 + random() % 40;
    }
    for (uint8_t edge = 0; edge < 4; ++edge) {
      std::vector<uint64_t> model(layers.size());
      for (uint64_t k = 0; k < model.size(); ++k) model[k] = k;
      const auto key = [&](uint64_t k) {
        const ArrangedLayer& l = layers[k];
        // The array order must match the numeric values of ArrangeEdge, because edge indexes it
        // here and is cast to the enum below.
        const uint64_t edges[4] = {l.left, l.top, l.right, l.bottom};
        return std::tuple(edges[edge], l.id);
      };
      // A stable sort leaves layers with equal key and id in request order, so the tested function
      // has to fall back to the position as well.
      std::stable_sort(model.begin(), model.end(), [&](uint64_t a, uint64_t b) { return key(a) < key(b); });
      EXPECT_EQ(order_layers_by_edge(layers, static_cast<ArrangeEdge>(edge)), model);
    }
    for (uint8_t axis = 0; axis < 2; ++axis) {
      std::vector<uint64_t> model(layers.size());
      for (uint64_t k = 0; k < model.size(); ++k) model[k] = k;
      const auto key = [&](uint64_t k) {
        const ArrangedLayer& l = layers[k];
        // The sum is twice the centre and orders layers the same way without halving. Edges 2 and
        // 5 give 7, which stays apart from the 6 of edges 2 and 4; integer halving would make both
        // 3.
        return std::tuple(axis == 0 ? l.left + l.right : l.top + l.bottom, l.id);
      };
      // The tie rule is the one used for edges: id first, then request order.
      std::stable_sort(model.begin(), model.end(), [&](uint64_t a, uint64_t b) { return key(a) < key(b); });
      EXPECT_EQ(order_layers_by_center(layers, static_cast<ArrangeAxis>(axis)), model);
    }
  }
}

}  // namespace
}  // namespace tavelu::engine
