// The AVX2 row loops against the baseline ones on the same inputs: whichever
// the processor picks, a stroke must give the same bits.
#include "detail/row_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavelu::painting::detail {
namespace {

// Feeds the same inputs to the baseline and the AVX2 kernels and requires identical integers. One
// test covers the coverage of a round tip along a row, the other the blending of a colour over a
// row. Row lengths of 1, 7, 8, 9 and more reach both full vectors and leftovers.
struct RowCase {
  const char* name;
  double center_x;
  float dy;
  float radius;
  float hardness;
  float factor;
  bool stroke;
};

FastRow row_of(const RowCase& c) {
  FastRow r{};
  r.center_x = c.center_x;
  r.dy2 = c.dy * c.dy;
  r.radius = c.radius;
  // The edge band is kept as squared radii: 12 gives 12.5 squared = 156.25 outside and 11.5
  // squared = 132.25 inside.
  r.outer = (c.radius + 0.5f) * (c.radius + 0.5f);
  r.inner = (c.radius - 0.5f) * (c.radius - 0.5f);
  // Below a radius of 0.5 the inner difference is negative, yet its square is positive: 0.3 gives
  // 0.04. This flag tells such a tip apart from one with a real core.
  r.solid_core = c.radius >= 0.5f;
  r.hard = c.hardness >= 0.999f;
  r.soft_span = (1.0f - c.hardness) * c.radius;
  r.factor = c.factor;
  r.stroke = c.stroke;
  return r;
}

TEST(RowKernels, Avx2AndBaselineGiveTheSameBits) {
  // Calling the AVX2 kernels on a processor without those instructions would crash the test, so it
  // is skipped there.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "processor has no AVX2";
  const RowKernels& baseline = baseline::row_kernels();
  const RowKernels& avx2 = avx2::row_kernels();
  const RowCase cases[] = {
      {"hard dab", 20.25, 3.5f, 12.0f, 1.0f, 0.8f, false},
      {"soft dab", 17.5, 0.5f, 15.3f, 0.3f, 1.0f, false},
      {"soft stroke", 31.7, 7.25f, 25.0f, 0.0f, 0.37f, true},
      {"hard stroke", 9.9, 1.5f, 8.6f, 1.0f, 1.0f, true},
      {"subpixel tip", 4.4, 0.1f, 0.3f, 1.0f, 0.5f, false},
      {"edge row", 40.0, 19.9f, 20.0f, 0.6f, 0.9f, false},
      {"factor out of range", 12.0, 2.0f, 10.0f, 0.5f, 1.0e6f, true},
      {"factor out of range, hard stroke", 12.0, 0.0f, 10.0f, 1.0f, 1.0e6f, true},
      {"factor out of range, dab", 12.0, 2.0f, 10.0f, 0.5f, 1.0e6f, false},
  };
  for (const RowCase& c : cases) {
    const FastRow r = row_of(c);
    for (uint32_t count : {1u, 7u, 8u, 9u, 23u, 64u, 100u}) {
      // Rounds up to whole blocks; if the block were 8, a count of 9 would give 16. The kernels
      // thus have room to write a full last block.
      const uint32_t padded = (count + kRowBlock - 1) / kRowBlock * kRowBlock;
      std::vector<int32_t> expected(padded, -1);
      // Filled differently from expected, so a slot that either kernel leaves unwritten shows up
      // as a mismatch, padding included.
      std::vector<int32_t> got(padded, -2);
      // Starts at column -3, so negative columns are covered too.
      baseline.fast_round_row(r, -3, count, expected.data());
      avx2.fast_round_row(r, -3, count, got.data());
      EXPECT_EQ(got, expected) << c.name << " count " << count;
      // A coverage is the rounding of a product of non-negative factors.
      for (uint32_t i = 0; i < count; ++i) EXPECT_GE(expected[i], 0) << c.name << " column " << i;
    }
  }
}

TEST(RowKernels, Avx2AndBaselineOverGiveTheSameBits) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "processor has no AVX2";
  const RowKernels& baseline = baseline::row_kernels();
  const RowKernels& avx2 = avx2::row_kernels();
  // A fixed seed makes each run use the same data. The generator relies on 64-bit wraparound and
  // returns the upper half of its state.
  uint64_t state = 0x2545F4914F6CDD1Du;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(state >> 32);
  };
  for (uint32_t count : {1u, 7u, 8u, 9u, 31u, 257u}) {
    std::vector<uint32_t> row(count);
    std::vector<int32_t> values(count);
    for (uint32_t i = 0; i < count; ++i) {
      // Empty, opaque and translucent destinations; coverage from below 0
      // to above 255.
      const uint32_t word = next();
      // By i % 3 the top byte, which holds alpha, is cleared, set to 0xFF or left random.
      row[i] = i % 3 == 0 ? word & 0xFFFFFFu : i % 3 == 1 ? word | 0xFF000000u : word;
      // Gives -20 to 279, so both kernels must treat values outside 0 to 255 alike.
      values[i] = static_cast<int32_t>(next() % 300) - 20;
    }
    for (uint32_t color : {0x00000000u, 0xFF123456u, 0x80FFFFFFu, next()}) {
      // over_row changes its destination in place, so each kernel gets its own copy and row stays
      // intact for the next colour.
      std::vector<uint32_t> expected = row;
      std::vector<uint32_t> got = row;
      baseline.over_row(expected.data(), values.data(), count, color);
      avx2.over_row(got.data(), values.data(), count, color);
      EXPECT_EQ(got, expected) << "count " << count << " color " << std::hex << color;
    }
  }
}

}  // namespace
}  // namespace tavelu::painting::detail
