// The host side of the painting library's move, reframe and geometry
// kernels, with the library this build made and with stand-in tables where
// a slot must be missing or fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/transform/transform_request.h"
#include "application/transform_session.h"
#include "engine/movement/movement_kernels.h"

namespace tavelu::application {
namespace {

using testing::TransformSession;

// Geometry slots that count their calls and fail on the second RGBA one.
int geometry_calls = 0;
int a8_geometry_calls = 0;
// The increment comes before the comparison, so calls are numbered from 1: the first answers 0,
// the second 1, and a third would answer 0 again. A caller that ran on past the failure is
// therefore found by the count. The slot is a plain function pointer and holds no state, so the
// count is a global that a test sets to 0 first.
std::uint32_t failing_second(const GeometryOptions*, const RasterView*, RasterView*) {
  return ++geometry_calls == 2 ? 1u : 0u;
}
std::uint32_t counted_a8(const GeometryOptions*, const MaskView*, std::uint8_t*, std::uint64_t, std::uint32_t,
                         std::uint32_t) {
  ++a8_geometry_calls;
  return 0;
}

struct KernelSession : TransformSession {
  PaintingKernelsHold painting;
  KernelSession() : TransformSession(8, 4) { painting = painting_kernels(session); }
};

TEST(MovementKernels, MasksReframeUniformWhereTheyCan) {
  KernelSession f;
  // A move reveals 255, so a mask that is 255 throughout looks the same afterwards and needs no
  // samples.
  const std::uint64_t uniform = f.add_mask(1, engine::MaskPlane::Uniform{255});
  auto moved = engine::reframe_raster_mask_native(f.painting.kernels, f.document(), uniform, 7, -3);
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(std::get<engine::MaskPlane::Uniform>(*moved).value, 255);

  // Column 0 holds 3; moved one to the left only the revealed 255 is left.
  std::vector<std::uint8_t> samples(8 * 4, 255);
  for (std::size_t y = 0; y < 4; ++y) samples[y * 8] = 3;
  const std::uint64_t edge = f.add_mask(f.add_layer(std::vector<std::uint32_t>(8 * 4, 0)), samples);
  // The mask is 8 samples wide: column 0 goes off the edge, columns 1 to 7 shift down to 0 to 6,
  // and column 7 is revealed as 255. With one value left the answer is Uniform, and std::get would
  // throw on the other form.
  auto left = engine::reframe_raster_mask_native(f.painting.kernels, f.document(), edge, -1, 0);
  ASSERT_TRUE(left.ok()) << left.error();
  EXPECT_EQ(std::get<engine::MaskPlane::Uniform>(*left).value, 255);
  // This starts again from the stored mask, since the move to the left only returned its plane.
  // Column 0 is revealed as 255 and the 3 lands in column 1, so two values remain and the plane
  // must stay Explicit.
  auto right = engine::reframe_raster_mask_native(f.painting.kernels, f.document(), edge, 1, 0);
  ASSERT_TRUE(right.ok());
  const auto& plane = std::get<engine::MaskPlane::Explicit>(*right);
  EXPECT_EQ(plane[0], 255);
  EXPECT_EQ(plane[1], 3);

  EXPECT_EQ(engine::reframe_raster_mask_native(f.painting.kernels, f.document(), 77, 1, 0).error(),
            "Raster mask does not exist");
}

TEST(MovementKernels, MissingTablesAndSelections) {
  KernelSession f;
  const std::uint64_t mask = f.add_mask(1, engine::MaskPlane::Uniform{128});
  engine::PaintingKernels without = f.painting.kernels;
  // The table is a copy, so clearing its slots leaves f.painting whole for the check with full
  // support below.
  without.a8_sampler = nullptr;
  EXPECT_FALSE(engine::painting_plugin_capability_flag(without));
  EXPECT_EQ(engine::reframe_raster_mask_native(without, f.document(), mask, 1, 0).error(),
            "Painting library does not support raw raster-mask geometry");
  EXPECT_TRUE(engine::move_pixels_native(without, f.document(), 0, MoveOptions{TAVELU_MOVE_WHOLE, 1, 0}).ok());
  EXPECT_EQ(engine::move_pixels_native(without, f.document(), 0, MoveOptions{TAVELU_MOVE_SELECTED, 1, 0}).error(),
            "Selected movement requires an active selection");
  EXPECT_EQ(engine::move_selection_native(without, f.document(), MoveOptions{TAVELU_MOVE_A8, 1, 0}).error(),
            "Selection movement requires an active selection");
  EXPECT_EQ(engine::move_pixels_native(without, f.document(), 5, MoveOptions{TAVELU_MOVE_WHOLE, 1, 0}).error(),
            "Layer does not exist");
  without.move = nullptr;
  EXPECT_EQ(engine::check_painting_movement_support(without, true, false).error(),
            "Painting library does not support integer movement");
  EXPECT_EQ(engine::move_pixels_native(without, f.document(), 0, MoveOptions{TAVELU_MOVE_WHOLE, 1, 0}).error(),
            "Painting library does not support integer movement");
  auto support = engine::check_painting_movement_support(f.painting.kernels, true, true);
  ASSERT_TRUE(support.ok());
  EXPECT_TRUE(*support);
  // Offsets beyond the kernel's reach are its refusal.
  EXPECT_EQ(engine::move_pixels_native(f.painting.kernels, f.document(), 0, MoveOptions{TAVELU_MOVE_WHOLE, 5000, 0})
                .error(),
            "Native pixel movement failed");
}

TEST(MovementKernels, GeometryTurnsPlanesAndStopsAtTheFirstFailure) {
  KernelSession f;
  // 3 x 2, turned a quarter clockwise into 2 x 3: the left column becomes
  // the top row, read bottom up.
  const std::vector<std::uint32_t> source = {1, 2, 3, 4, 5, 6};
  const engine::GeometrySize turn{3, 2, 2, 3};
  auto turned = engine::run_painting_geometry(f.painting.kernels, GeometryOptions{TAVELU_GEOMETRY_ROTATE_CLOCKWISE, 0, 0},
                                              source, turn);
  ASSERT_TRUE(turned.ok()) << turned.error();
  // The rows are 1 2 3 and 4 5 6. Read bottom up, the columns give 4 1, then 5 2, then 6 3, one
  // output row each.
  EXPECT_EQ(*turned, (std::vector<std::uint32_t>{4, 1, 5, 2, 6, 3}));

  // Only this copy of the library's table gets the two test slots. stand_in keeps a pointer to it,
  // so it has to live as long as the calls below.
  GeometryTableV1 failing = *f.painting.kernels.geometry;
  failing.geometry_apply = failing_second;
  failing.geometry_apply_a8 = counted_a8;
  engine::PaintingKernels stand_in = f.painting.kernels;
  stand_in.geometry = &failing;
  // Three planes over the same pixels: a batch that ignored the failure would make three calls
  // instead of two.
  const std::vector<std::span<const std::uint32_t>> planes(3, std::span<const std::uint32_t>(source));
  geometry_calls = 0;
  auto batch = engine::run_painting_geometry_batch(stand_in, GeometryOptions{TAVELU_GEOMETRY_FLIP_VERTICAL, 0, 0},
                                                   planes, engine::GeometrySize{3, 2, 3, 2});
  ASSERT_FALSE(batch.ok());
  EXPECT_EQ(batch.error(), "Native pixel geometry failed");
  EXPECT_EQ(geometry_calls, 2);

  a8_geometry_calls = 0;
  // Without a selection there is nothing to turn, so the null comes back as a success and the A8
  // slot is left alone.
  auto none = engine::transform_selection_geometry_native(stand_in, GeometryOptions{TAVELU_GEOMETRY_ROTATE_HALF, 0, 0},
                                                         8, 4, nullptr);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, nullptr);
  EXPECT_EQ(a8_geometry_calls, 0);
}

}  // namespace
}  // namespace tavelu::application
