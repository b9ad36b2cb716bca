// The liquify field: its grid and budget limits, push rules and results, and
// rendering the deformation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entries.h"
#include "detail/liquify_field.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

// Exercises the liquify field with small inputs whose results can be worked out by hand. A field
// is created from its size, cell and budget, pushes change the displacements stored at its grid
// points, and apply reads a source through those displacements into a target view. Tests look both
// at returned status codes, 0 for success and 1 for refusal, and directly at the grid. The smart
// pointer owns the field, and a refused creation shows up as a null Field.
struct FieldDeleter {
  void operator()(LiquifyField* f) const { liquify_destroy(f); }
};
using Field = std::unique_ptr<LiquifyField, FieldDeleter>;

Field make_field(uint32_t w, uint32_t h, uint32_t cell, uint64_t budget = 64ull << 20) {
  const LiquifyFieldParams p{{1, 32}, w, h, cell, 0, budget};
  return Field(liquify_create(&p));
}

TEST(LiquifyField, GridAndBudget) {
  const Field f = make_field(100, 50, 10);
  ASSERT_NE(f, nullptr);
  // One more point than cells in each direction: 100 / 10 + 1 = 11 and 50 / 10 + 1 = 6.
  EXPECT_EQ(f->columns, 11u);
  EXPECT_EQ(f->rows, 6u);
  EXPECT_EQ(make_field(16384, 16384, 8), nullptr) << "2049 x 2049 points";
  // The exact budget: 16384 / 16 + 1 = 1025 points a side, 1,050,625 in all, at 24 bytes each
  // makes 25,215,000. One byte less is refused below.
  EXPECT_NE(make_field(16384, 16384, 16, 25215000), nullptr);
  EXPECT_EQ(make_field(16384, 16384, 16, 25214999), nullptr);
  // Each record breaks a single rule: version, record size, the fifth field not zero, width 0,
  // width above 16384, cell above 64, cell 0.
  for (const LiquifyFieldParams& bad :
       {LiquifyFieldParams{{2, 32}, 4, 4, 1, 0, 1 << 20}, LiquifyFieldParams{{1, 31}, 4, 4, 1, 0, 1 << 20},
        LiquifyFieldParams{{1, 32}, 4, 4, 1, 1, 1 << 20}, LiquifyFieldParams{{1, 32}, 0, 4, 1, 0, 1 << 20},
        LiquifyFieldParams{{1, 32}, 16385, 4, 1, 0, 1 << 20}, LiquifyFieldParams{{1, 32}, 4, 4, 65, 0, 1 << 20},
        LiquifyFieldParams{{1, 32}, 4, 4, 0, 0, 1 << 20}})
    EXPECT_EQ(liquify_create(&bad), nullptr);
  EXPECT_EQ(liquify_reset(nullptr), 1u);
}

uint32_t push(LiquifyField* f, std::vector<LiquifyPushSample> samples, LiquifyPushResult& result) {
  return liquify_push(f, samples.data(), samples.size(), &result);
}

TEST(LiquifyField, PushRules) {
  const Field f = make_field(40, 30, 4);
  LiquifyPushResult result{};
  // A sample is x, y, the movement in x and y, radius and strength. Strength 0 is valid, so the
  // push succeeds but reports no changed rectangle.
  EXPECT_EQ(push(f.get(), {{20, 12, 3, 0, 8, 0}}, result), 0u);
  EXPECT_EQ(result.count, 0u) << "strength 0 changes nothing";
  EXPECT_EQ(push(f.get(), {{20, 12, 9, 0, 8, 1}}, result), 1u) << "moves further than its radius";
  EXPECT_EQ(push(f.get(), {{20, 12, 1, 0, 3, 1}}, result), 1u) << "radius below the cell";
  EXPECT_EQ(push(f.get(), {{20, 12, 1, 0, 8, 1.5f}}, result), 1u);
  EXPECT_EQ(push(f.get(), {{2e6f, 12, 1, 0, 8, 1}}, result), 1u);
  EXPECT_EQ(push(f.get(), {}, result), 1u);
  EXPECT_EQ(f->grid, std::vector<float>(f->grid.size(), 0.0f)) << "failed pushes change nothing";

  // A push centred on grid point (5, 3) at (20, 12): that point moves by -v.
  const LiquifyPushSample s{20, 12, 5, 0, 8, 1};
  ASSERT_EQ(push(f.get(), {s}, result), 0u);
  // Points are stored row by row with two floats each, x then y. With 11 columns, point (5, 3)
  // starts at 2 * (3 * 11 + 5) = 76.
  EXPECT_EQ(f->grid[2 * (3 * f->columns + 5)], -5.0f);
  EXPECT_EQ(f->grid[2 * (3 * f->columns + 5) + 1], 0.0f);
  // Grid columns floor(12/4) = 3 to min(ceil(28/4) + 1, 11) = 8, rows 1 to 6;
  // widened by a cell on each side.
  EXPECT_EQ(result.count, 1u);
  const EditRegion r = result.rectangles[0];
  // In x, 3 * 4 - 4 = 8 to 8 * 4 + 4 = 36, so width 28; in y, 1 * 4 - 4 = 0 to 6 * 4 + 4 = 28.
  EXPECT_EQ((std::vector<uint32_t>{r.x, r.y, r.width, r.height}), (std::vector<uint32_t>{8, 0, 28, 28}));

  // Two identical samples act as one.
  const Field once = make_field(40, 30, 4), twice = make_field(40, 30, 4);
  LiquifyPushResult a{}, b{};
  ASSERT_EQ(push(once.get(), {s}, a), 0u);
  ASSERT_EQ(push(twice.get(), {s, s}, b), 0u);
  // The second sample must not add to the first, which would move the centre point by 10 instead
  // of 5.
  EXPECT_EQ(once->grid, twice->grid);
  EXPECT_EQ(a.count, b.count);
  ASSERT_EQ(liquify_reset(once.get()), 0u);
  EXPECT_EQ(once->grid, std::vector<float>(once->grid.size(), 0.0f));
}

TEST(LiquifyApply, IdentityAndPushedContent) {
  const uint32_t w = 40, h = 30;
  std::vector<uint32_t> src(w * h);
  // Each pixel carries its own index, so a pixel fetched from the wrong place can't go unnoticed.
  for (uint32_t i = 0; i < w * h; ++i) src[i] = 0xFF000000u | i;
  const RasterView s = testing::raster_of(src, w, h);
  const Field f = make_field(w, h, 4);
  for (uint32_t sampling : {0u, 1u}) {
    std::vector<uint32_t> out(w * h, 7);
    RasterView t = testing::raster_of(out, w, h);
    ASSERT_EQ(liquify_apply_rgba8(f.get(), sampling, &s, &t), 0u);
    EXPECT_EQ(out, src) << "a new field reproduces the source";
  }
  std::vector<uint8_t> plane(w * h);
  for (uint32_t i = 0; i < w * h; ++i) plane[i] = static_cast<uint8_t>(i * 7);
  const LiquifyA8Source a8{plane.data(), plane.size(), w, 0};
  std::vector<uint8_t> a8_out(w * h);
  RasterView at{a8_out.data(), a8_out.size(), w, h, w, 0, 0, 0};
  ASSERT_EQ(liquify_apply_a8(f.get(), 1, &a8, &at), 0u);
  EXPECT_EQ(a8_out, plane);

  LiquifyPushResult result{};
  const LiquifyPushSample push_right{20, 12, 5, 0, 8, 1};
  ASSERT_EQ(liquify_push(f.get(), &push_right, 1, &result), 0u);
  // The pixel whose centre sits nearest the grid point (20, 12) now shows
  // the source from 5 pixels to its left, shifted by the field there.
  std::vector<uint32_t> window(4 * 3, 7);
  // The view's origin is (18, 10), so its pixel (2, 2) is field pixel (20, 12), whose centre is
  // (20.5, 12.5).
  RasterView t{window.data(), window.size(), 4, 3, 4, 18, 10, 0};
  ASSERT_EQ(liquify_apply_rgba8(f.get(), 0, &s, &t), 0u);
  double dx = 0, dy = 0;
  f->sample(20.5, 12.5, dx, dy);
  EXPECT_LT(dx, -4.0);
  EXPECT_EQ(dy, 0.0);
  // Nearest sampling takes the pixel that contains the displaced centre: a dx of -4.7 would give
  // 15.8 and so column 15.
  EXPECT_EQ(window[2 * 4 + 2], src[12 * w + static_cast<uint32_t>(20.5 + dx)]);

  // Columns 37 to 40 are asked for, but the field ends at 39.
  RasterView beyond{window.data(), window.size(), 4, 3, 4, 37, 0, 0};
  EXPECT_EQ(liquify_apply_rgba8(f.get(), 0, &s, &beyond), 1u) << "window past the field";
  // Source and target share one buffer here. Applying in place is refused, since displaced reads
  // could meet pixels already overwritten.
  RasterView onto_source = testing::raster_of(src, w, h);
  EXPECT_EQ(liquify_apply_rgba8(f.get(), 0, &s, &onto_source), 1u);
  // A fill must fit in a byte, so 256 is the first value refused.
  const LiquifyA8Source bad_fill{nullptr, 0, 0, 256};
  EXPECT_EQ(liquify_apply_a8(f.get(), 0, &bad_fill, &at), 1u);
  // Outside the field an A8 plane reads as 255.
  const LiquifyA8Source clear{nullptr, 0, 0, 0};
  std::vector<uint8_t> edge(w * h, 9);
  RasterView et{edge.data(), edge.size(), w, h, w, 0, 0, 0};
  const Field g = make_field(w, h, 4);
  const LiquifyPushSample pull{2, 2, 4, 0, 8, 1};
  ASSERT_EQ(liquify_push(g.get(), &pull, 1, &result), 0u);
  ASSERT_EQ(liquify_apply_a8(g.get(), 0, &clear, &et), 0u);
  // The push near the corner makes pixel (0, 0) read from left of the field, while the last pixel
  // lies far beyond the radius of 8 and still reads the fill of 0.
  EXPECT_EQ(edge[0], 255);
  EXPECT_EQ(edge[w * h - 1], 0);
}

}  // namespace
}  // namespace tavelu::painting
