// The AVX2 bilinear row loops and RGBA resampling pass against the baseline
// ones on the same inputs: whichever the processor picks, a transform or a
// liquify must give the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "detail/affine_rows.h"
#include "detail/resample.h"

namespace tavelu::painting::detail {
namespace {

// Feeds the same pseudo-random inputs to the baseline and AVX2 kernel tables and requires equal
// results to the last bit. The affine test compares taps and then checks the vector mix against
// the per-pixel mix; the liquify test also recomputes each tap in plain arithmetic; the resampling
// test compares whole images. Random starts from a fixed seed in each test, so runs repeat
// exactly, but an added or removed draw changes all inputs after it. Without AVX2 the liquify test
// still checks the baseline, while the other two are skipped.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15u;
  uint32_t operator()() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The upper half is returned because the low bits of a generator modulo a power of two repeat
    // after short periods, which would show in the small remainders taken below.
    return static_cast<uint32_t>(state >> 32);
  }
};

// Mostly opaque pixels, one in `every` translucent or transparent.
std::vector<uint32_t> mostly_opaque(size_t count, uint32_t every, Random& random) {
  std::vector<uint32_t> pixels(count);
  for (uint32_t& p : pixels) {
    p = random() | 0xFF000000u;
    // Clearing the whole top byte makes the pixel transparent but leaves its colour bits, so a
    // kernel that lets hidden colour through would show. Clearing only the top bit turns alpha 255
    // into 127. About a third of the altered pixels take the first form.
    if (random() % every == 0) p &= random() % 3 == 0 ? 0x00FFFFFFu : 0x7FFFFFFFu;
  }
  return pixels;
}

TEST(AffineRowKernels, Avx2AndBaselineGiveTheSameBits) {
  // This must come before any AVX2 kernel runs, since its instructions would fault on a processor
  // without them.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "processor has no AVX2";
  const AffineRowKernels& baseline = baseline::affine_row_kernels();
  const AffineRowKernels& avx2 = avx2::affine_row_kernels();
  Random random;
  // The stride is 10 pixels longer than the width and the padding holds random pixels, so stepping
  // rows by the width or reading past a row's end changes the result.
  const uint32_t width = 150, height = 97, stride = 160, out_width = 203, out_height = 120;
  const std::vector<uint32_t> src = mostly_opaque(size_t{stride} * height, 12, random);
  const Grid<uint32_t> grid{src.data(), width, height, stride};
  struct MapCase {
    const char* name;
    double angle, scale, dx, dy;
  };
  // Destination to source: rotate by angle, scale, then shift.
  const MapCase cases[] = {
      {"rotation", 0.2967, 0.93, 12.25, -20.5},  {"half-pixel shift", 0.0, 1.0, 0.5, 0.5},
      {"whole-pixel shift", 0.0, 1.0, -3.0, 4.0}, {"strong enlargement", 1.1, 0.07, 60.0, 40.0},
      {"reduction", -0.7, 3.3, -80.0, 10.0},      {"mirror", 3.14159, -1.2, 170.0, 110.0},
      {"far off the plane", 0.4, 1.0, 1.0e7, -4.0e6},
  };
  uint64_t mixed = 0;
  for (const MapCase& c : cases) {
    // With angle 0 and scale 1, s is 0 and k is 1, so the matrix is the identity plus the shift.
    // That makes the two shift cases exact.
    const double s = c.scale * std::sin(c.angle), k = c.scale * std::cos(c.angle);
    const AffineInverse m{k, -s, c.dx, s, k, c.dy};
    for (uint32_t i = 0; i < out_height; ++i)
      for (uint32_t j0 = 0; j0 < out_width; j0 += kTapBlock) {
        const uint32_t n = std::min(kTapBlock, out_width - j0);
        RowTaps expected{}, got{};
        baseline.row_taps(m, i + 0.5, j0, n, expected);
        avx2.row_taps(m, i + 0.5, j0, n, got);
        for (uint32_t q = 0; q < n; ++q) {
          ASSERT_EQ(got[q].x0, expected[q].x0) << c.name << " row " << i << " column " << j0 + q;
          ASSERT_EQ(got[q].y0, expected[q].y0) << c.name << " row " << i << " column " << j0 + q;
          ASSERT_EQ(got[q].fx, expected[q].fx) << c.name << " row " << i << " column " << j0 + q;
          ASSERT_EQ(got[q].fy, expected[q].fy) << c.name << " row " << i << " column " << j0 + q;
        }
        // What the vector loop leaves is listed once, in order; what it
        // writes is what the per-pixel mix gives.
        std::vector<uint32_t> out(kTapBlock, 0x12345678u);
        // A column index is stored in one byte, which holds only while kTapBlock is at most 256.
        uint8_t left[kTapBlock];
        // The answer is the number of columns the vector loop did not mix; their indices are in
        // `left` and their output must stay untouched.
        const uint32_t count = avx2.mix_opaque(grid, got, n, out.data(), left);
        ASSERT_LE(count, n);
        uint32_t next_left = 0;
        for (uint32_t q = 0; q < n; ++q) {
          // A single cursor walks the list beside the columns, so an entry counts only when its
          // column comes up in turn. For a list of 3, 3 the first entry matches at column 3, the
          // second never does, and the cursor ends at 1 instead of 2.
          if (next_left < count && left[next_left] == q) {
            ++next_left;
            EXPECT_EQ(out[q], 0x12345678u) << c.name << " row " << i << " column " << j0 + q;
            continue;
          }
          ++mixed;
          ASSERT_EQ(out[q], bilinear_rgba_at(grid, got[q], NoSelection{})) << c.name << " row " << i << " column " << j0 + q;
        }
        EXPECT_EQ(next_left, count) << c.name << ": left columns out of order";
      }
  }
  // Leaving every column to the per-pixel path would satisfy the checks above, so a minimum is
  // required. The seven cases cover 7 * 120 * 203 = 170520 columns.
  EXPECT_GT(mixed, 10000u) << "the vector loop mixed too few pixels to show anything";
}

// Liquify taps of random cells against the plain path (the field's bilinear
// displacement, then bilinear_taps) and the two builds against each other.
TEST(AffineRowKernels, LiquifyTapsAreThePlainPathsInBothBuilds) {
  const AffineRowKernels& baseline = baseline::affine_row_kernels();
  const AffineRowKernels& avx2 = avx2::affine_row_kernels();
  const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
  Random random;
  // Dividing by 2^32 gives values from 0 up to but not including 1, so a fraction of exactly 1 has
  // to be set by hand below.
  auto unit = [&] { return random() / 4294967296.0; };
  struct MoveCase {
    const char* name;
    double reach;     // corner displacements lie within +-reach
    uint32_t zeros;   // one corner in `zeros` is left in place (0: none)
    uint32_t n;       // columns of the block
  };
  const MoveCase cases[] = {
      {"left in place", 0.0, 0, 256},   {"subpixel", 0.75, 3, 256},       {"a few pixels", 9.0, 5, 133},
      {"far", 3000.0, 0, 7},            {"off every plane", 4194304.0, 0, 61}, {"one column", 2.5, 0, 1},
  };
  const uint32_t width = 900, height = 700;
  for (const MoveCase& c : cases)
    for (uint32_t row = 0; row < 24; ++row) {
      LiquifyBlock block{};
      const uint32_t x = random() % width;
      for (uint32_t k = 0; k < c.n; ++k) {
        // Fractions on the cell edges too, where a weight is 0 or 1.
        const uint32_t pick = random() % 8;
        block.fraction[k] = pick == 0 ? 0.0 : pick == 1 ? 1.0 : unit();
        block.rest[k] = 1 - block.fraction[k];
        block.centre[k] = (x + k) + 0.5;
        // The eight arrays hold four corners with the x displacement at even and the y
        // displacement at odd indices, as the sums below read them. Each is drawn separately, so a
        // cell can have some corners at rest and others moving.
        for (double(&corner)[kTapBlock] : block.corner) {
          const bool still = c.reach == 0.0 || (c.zeros != 0 && random() % c.zeros == 0);
          corner[k] = still ? 0.0 : static_cast<float>((2 * unit() - 1) * c.reach);
        }
      }
      // Every fifth row lies on the cell's edge, where the corners in arrays 4 to 7 have weight 0.
      const double fy = row % 5 == 0 ? 0.0 : unit();
      const uint32_t py = random() % height;
      RowTaps expected{}, got{};
      baseline.liquify_taps(block, fy, py + 0.5, c.n, expected);
      if (has_avx2) avx2.liquify_taps(block, fy, py + 0.5, c.n, got);
      for (uint32_t k = 0; k < c.n; ++k) {
        const std::string where = std::string(c.name) + " row " + std::to_string(row) + " column " + std::to_string(k);
        const double f = block.fraction[k];
        // For f = 0.25 and fy = 0.5 the weights are 0.375, 0.125, 0.375 and 0.125, which add up to
        // 1. The results are compared exactly, so regrouping these products or the sums below
        // could round differently and fail the test.
        const double w00 = (1 - f) * (1 - fy), w10 = f * (1 - fy), w01 = (1 - f) * fy, w11 = f * fy;
        const double dx = w00 * block.corner[0][k] + w10 * block.corner[2][k] + w01 * block.corner[4][k] +
                          w11 * block.corner[6][k];
        const double dy = w00 * block.corner[1][k] + w10 * block.corner[3][k] + w01 * block.corner[5][k] +
                          w11 * block.corner[7][k];
        const Taps t = bilinear_taps(x + k + 0.5 + dx, py + 0.5 + dy);
        if (t.x0 > -16 && t.y0 > -16) {
          EXPECT_EQ(expected[k].x0, t.x0) << where;
          EXPECT_EQ(expected[k].y0, t.y0) << where;
          EXPECT_EQ(expected[k].fx, t.fx) << where;
          EXPECT_EQ(expected[k].fy, t.fy) << where;
        } else {
          // Off the plane either way: only where the taps land matters.
          EXPECT_TRUE(expected[k].x0 <= -16 || expected[k].y0 <= -16) << where;
        }
        // A pixel that does not move must sample itself: with x + k = 13 the centre 13.5 has to
        // give x0 = 13 and no fraction, or untouched parts of the picture would blur.
        if (dx == 0.0 && dy == 0.0) {
          EXPECT_EQ(expected[k].x0, int64_t{x + k}) << where;
          EXPECT_EQ(expected[k].y0, int64_t{py}) << where;
          EXPECT_EQ(expected[k].fx + expected[k].fy, 0u) << where;
        }
        if (!has_avx2) continue;
        ASSERT_EQ(got[k].x0, expected[k].x0) << where;
        ASSERT_EQ(got[k].y0, expected[k].y0) << where;
        ASSERT_EQ(got[k].fx, expected[k].fx) << where;
        ASSERT_EQ(got[k].fy, expected[k].fy) << where;
      }
    }
}

TEST(ResampleKernels, Avx2AndBaselineGiveTheSameBits) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "processor has no AVX2";
  const ResampleKernels& baseline = baseline::resample_kernels();
  const ResampleKernels& avx2 = avx2::resample_kernels();
  Random random;
  struct SizeCase {
    uint32_t sw, sh, dw, dh;
    bool white;  // every sum at its largest
  };
  const SizeCase cases[] = {
      {300, 200, 150, 100, false}, {301, 203, 100, 67, false}, {97, 61, 32, 20, false}, {50, 40, 173, 91, false},
      {4096, 3, 1365, 1, false},   {4096, 2, 1, 2, true},      {3, 4096, 1, 3, true},   {2, 2, 3, 4096, true},
      {1, 1, 5, 3, false},         {7, 5, 6, 4, false},
  };
  for (const SizeCase& c : cases)
    for (uint32_t method : {1u, 2u}) {
      // Three extra pixels per row keep the stride and the width apart.
      const uint32_t stride = c.sw + 3;
      std::vector<uint32_t> src = mostly_opaque(size_t{stride} * c.sh, 4, random);
      if (c.white) std::fill(src.begin(), src.end(), 0xFFFFFFFFu);
      const AxisTaps x = method == 1 ? bilinear_axis(c.sw, c.dw) : area_axis(c.sw, c.dw);
      const AxisTaps y = method == 1 ? bilinear_axis(c.sh, c.dh) : area_axis(c.sh, c.dh);
      // The two outputs start with different values, so a pixel that both builds fail to write
      // still counts as a difference.
      std::vector<uint32_t> expected(size_t{c.dw} * c.dh, 1), got(expected.size(), 2);
      const PlaneRef<const uint32_t> s{src.data(), c.sw, c.sh, stride};
      // Both builds get the same axis taps, so a difference can only come from the pass itself and
      // not from the weights.
      baseline.separable_rgba(x, y, s, PlaneRef<uint32_t>{expected.data(), c.dw, c.dh, c.dw});
      avx2.separable_rgba(x, y, s, PlaneRef<uint32_t>{got.data(), c.dw, c.dh, c.dw});
      EXPECT_EQ(got, expected) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " method " << method;
    }
}

}  // namespace
}  // namespace tavelu::painting::detail
