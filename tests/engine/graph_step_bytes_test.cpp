// Compiled steps of a sample graph, compared on the raw bytes the compositor reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graph/validation.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// Nodes listed out of evaluation order; two adjustment nodes stand first and
// are never reached, yet count for colour-table bases and HSL slots.
Graph sample_graph() {
  Levels channel_levels;
  channel_levels.channels.red.gamma = 1.5;
  Levels master_levels;
  master_levels.input_black = 10;
  return graph(
      {
          node(10, NodeKind::Levels{channel_levels}),                        // unreached, 3 tables
          node(11, NodeKind::Hsl{Hsl{10.0, 0.0, 0.0}}),                      // unreached, HSL slot 0
          layer(20, 1),                                                     //
          node(21, NodeKind::Curves{default_curves()}),                      // tables 3..5
          node(22, NodeKind::Levels{master_levels}),                         // neutral channels: table 6
          node(23, NodeKind::Hsl{Hsl{-20.0, 5.0, 0.0}}),                     // HSL slot 1
          node(24, NodeKind::Quantization{{QuantizationEffect::posterize, 4}}),
          layer(25, 0),                                                     // read by two nodes
          filter(26, FilterKind::contrast, 0.5f),                           //
          blend(27, BlendMode::multiply, 0.75f),                            //
          node(28, NodeKind::MaskSource{3}),                                 // second of the masks
          node(29, NodeKind::ApplyMask{0.5f}),                               //
          node(30, NodeKind::Transparent{}),                                 //
          node(31, NodeKind::MaskedMix{1.0f}),                               //
          node(32, NodeKind::Mix{0.25f}),                                    //
          node(33, NodeKind::Quantization{{QuantizationEffect::threshold, 128}}),
          output(34),
      },
      {
          {32, 34, 0}, {31, 32, 0}, {33, 32, 1}, {25, 33, 0}, {28, 31, 2}, {29, 31, 1}, {30, 31, 0},
          {27, 29, 0}, {28, 29, 1}, {26, 27, 0}, {24, 27, 1}, {25, 26, 0}, {23, 24, 0}, {22, 23, 0},
          {21, 22, 0}, {20, 21, 0},
      });
}

std::string hex_of(const std::vector<GraphStep>& steps) {
  std::vector<unsigned char> bytes(steps.size() * sizeof(GraphStep));
  std::memcpy(bytes.data(), steps.data(), bytes.size());
  std::string text;
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0 && i > 0) text += '\n';
    else if (i % 4 == 0 && i > 0) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

TEST(GraphStepBytes, SampleGraphMatchesTheHandWrittenTable) {
  const std::vector<std::uint64_t> masks{7, 3};
  auto steps = validate_compositing_graph(sample_graph(), 2, masks);
  ASSERT_TRUE(steps.ok()) << steps.error();
  // One line per step: op, first, second, third (little-endian u32), value (f32).
  // 1.0 = 0000803f, 0.5 = 0000003f, 0.75 = 0000403f, 0.25 = 0000803e.
  const std::string expected =
      "04000000 00000000 00000000 00000000 00000000\n"  // 0: transparent
      "00000000 00000000 00000000 00000000 0000803f\n"  // 1: layer 0
      "01000000 01000000 00000000 03000000 0000003f\n"  // 2: contrast 0.5 of step 1
      "00000000 01000000 00000000 00000000 0000803f\n"  // 3: layer 1
      "0a000000 03000000 00000000 03000000 0000803f\n"  // 4: curves of step 3, tables from 3
      "09000000 04000000 00000000 06000000 0000803f\n"  // 5: levels of step 4, table 6
      "0b000000 05000000 00000000 01000000 0000803f\n"  // 6: hsl of step 5, slot 1
      "0d000000 06000000 00000000 04000000 0000803f\n"  // 7: posterize 4 of step 6
      "02000000 02000000 07000000 01000000 0000403f\n"  // 8: multiply 0.75 of steps 2 and 7
      "06000000 01000000 00000000 00000000 00000000\n"  // 9: mask 3, position 1
      "07000000 08000000 09000000 00000000 0000003f\n"  // 10: apply mask 0.5 of steps 8 and 9
      "08000000 00000000 0a000000 09000000 0000803f\n"  // 11: masked mix of 0, 10 under 9
      "0c000000 01000000 00000000 80000000 0000803f\n"  // 12: threshold 128 of step 1
      "05000000 0b000000 0c000000 00000000 0000803e\n"  // 13: mix 0.25 of steps 11 and 12
      "03000000 0d000000 00000000 00000000 0000803f";   // 14: output of step 13
  EXPECT_EQ(hex_of(*steps), expected);
}

}  // namespace
}  // namespace tavelu::engine
