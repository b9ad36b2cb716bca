// The Free Transform controls as matrices: exact quarter turns, flips and
// the limits, perspective corners against an independent NumPy solve, the
// horizon, and what the JSON form writes for options and non-finite corners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/forms/transform_parameters.h"
#include "engine/result_text.h"
#include "engine/transform/transform_parameters.h"
#include "reference_script.h"

namespace tavelu::engine {
namespace {

// Shared by two checks: the matrix built from the controls, and a projective matrix whose last row
// is 0, 0, 1.
constexpr const char* kLimits = "Combined transform exceeds affine limits";
constexpr const char* kCombined = "Perspective corners cannot be combined with affine controls";
constexpr const char* kCorners = "Invalid perspective corner coordinates";
constexpr const char* kConvex = "Perspective corners must form a nondegenerate convex quadrilateral";

// Width 100 and height 50 differ and the centre lies off the origin, so swapped axes or a
// forgotten pivot change the expected numbers.
constexpr SourceBounds kBox{10, 20, 110, 70};  // centre (60, 45)

// Takes a function pointer, so only lambdas without captures fit. The NaN case further down
// captures a local value and therefore builds its parameters in a lambda called on the spot.
TransformParameters with(void (*edit)(TransformParameters&)) {
  TransformParameters p;
  edit(p);
  return p;
}

struct MatrixCase {
  const char* name;
  TransformParameters parameters;
  // Row by row: x' = m0 * x + m1 * y + m2 and y' = m3 * x + m4 * y + m5.
  AffineEntries matrix;
};

TEST(TransformMatrix, ControlsGiveTheirMatrixAboutThePivot) {
  const double px = 60, py = 45;
  // The pivot must map to itself in every case without a translation. For angle 90 the entries
  // give x' = -y + 105 and y' = x - 15, so (60, 45) stays put and (110, 45) goes to (60, 95).
  // Scaling by 2 and 0.5 leaves offsets of 60 - 120 = -60 and 45 - 22.5 = 22.5. Angles -90 and 270
  // share one matrix.
  const std::vector<MatrixCase> cases = {
      {"defaults are the identity", {}, {1, 0, 0, 0, 1, 0}},
      {"angle 90", with([](TransformParameters& p) { p.angle = 90; }), {0, -1, px + py, 1, 0, py - px}},
      {"angle -90", with([](TransformParameters& p) { p.angle = -90; }), {0, 1, px - py, -1, 0, py + px}},
      {"angle 180", with([](TransformParameters& p) { p.angle = 180; }), {-1, 0, 2 * px, 0, -1, 2 * py}},
      {"angle 270", with([](TransformParameters& p) { p.angle = 270; }), {0, 1, px - py, -1, 0, py + px}},
      {"angle 360", with([](TransformParameters& p) { p.angle = 360; }), {1, 0, 0, 0, 1, 0}},
      {"flip_x mirrors about the pivot", with([](TransformParameters& p) { p.flip_x = true; }),
       {-1, 0, 2 * px, 0, 1, 0}},
      {"flip_y", with([](TransformParameters& p) { p.flip_y = true; }), {1, 0, 0, 0, -1, 2 * py}},
      {"scale about the centre", with([](TransformParameters& p) { p.scale_x = 2, p.scale_y = 0.5; }),
       {2, 0, -px, 0, 0.5, py / 2}},
      {"translation last", with([](TransformParameters& p) { p.translate_x = -7, p.translate_y = 3.5; }),
       {1, 0, -7, 0, 1, 3.5}},
      {"given pivot", with([](TransformParameters& p) { p.angle = 180, p.pivot_x = 0, p.pivot_y = 0; }),
       {-1, 0, 0, 0, -1, 0}},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = transform_matrix_from_parameters(c.parameters, kBox);
    ASSERT_TRUE(made.ok()) << made.error();
    // Exact: the quarter turns take exact sines and cosines.
    EXPECT_EQ(made->matrix, c.matrix);
  }
}

// Shear is applied after scale and before rotation: with scale (2, 3) and a
// 45-degree x shear a point (x, y) about the pivot goes to (2x + 3y, 3y).
TEST(TransformMatrix, ShearFollowsScaleAndPrecedesRotation) {
  TransformParameters p;
  p.scale_x = 2;
  p.scale_y = 3;
  p.skew_x = 45;
  // A pivot at the origin removes the offsets, so the entries show the linear part alone.
  p.pivot_x = 0;
  p.pivot_y = 0;
  auto made = transform_matrix_from_parameters(p, kBox);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_DOUBLE_EQ(made->matrix[0], 2);
  // This entry tells the order: shear after scale gives 3, while shear before scale would give 2.
  // The tolerance allows for rounding in the tangent of 45 degrees.
  EXPECT_NEAR(made->matrix[1], 3, 1e-15);
  EXPECT_DOUBLE_EQ(made->matrix[4], 3);
  // Without a y shear or a rotation nothing of x may reach y, so this zero is exact.
  EXPECT_EQ(made->matrix[3], 0);
}

TEST(TransformMatrix, ParameterLimits) {
  struct Case {
    const char* name;
    TransformParameters parameters;
    std::optional<std::string> failure;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The ends of the ranges are allowed: 0.01 and 100 for scale, 8192 for translation, -360 for
  // angle. A pivot needs both coordinates. NaN gets a case because it fails every ordered
  // comparison, so a test for "too small or too large" would let it through. In the last case each
  // control is in range, but tan(80 degrees) * 100 is about 567, above the limit of 256 for a
  // linear entry.
  const std::vector<Case> cases = {
      {"scale 0.01", with([](TransformParameters& p) { p.scale_x = 0.01; }), std::nullopt},
      {"scale 100", with([](TransformParameters& p) { p.scale_y = 100; }), std::nullopt},
      {"scale 0.0099", with([](TransformParameters& p) { p.scale_x = 0.0099; }), kInvalidTransformParameters},
      {"scale 100.01", with([](TransformParameters& p) { p.scale_y = 100.01; }), kInvalidTransformParameters},
      {"pivot_x alone", with([](TransformParameters& p) { p.pivot_x = 3; }), kInvalidTransformParameters},
      {"translate 8192", with([](TransformParameters& p) { p.translate_x = 8192; }), std::nullopt},
      {"translate 8192.5", with([](TransformParameters& p) { p.translate_x = 8192.5; }),
       kInvalidTransformParameters},
      {"angle -360", with([](TransformParameters& p) { p.angle = -360; }), std::nullopt},
      {"angle 360.5", with([](TransformParameters& p) { p.angle = 360.5; }), kInvalidTransformParameters},
      {"skew 80.1", with([](TransformParameters& p) { p.skew_y = -80.1; }), kInvalidTransformParameters},
      {"NaN angle", [&] { TransformParameters p; p.angle = nan; return p; }(), kInvalidTransformParameters},
      {"pivot beyond 8192", with([](TransformParameters& p) { p.pivot_x = 0, p.pivot_y = -9000; }),
       kInvalidTransformParameters},
      {"skew 80 at scale 100", with([](TransformParameters& p) { p.skew_x = 80, p.scale_x = 100, p.scale_y = 100; }),
       kLimits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An expected nullopt means success, so one comparison serves accepted and refused cases
    // alike.
    EXPECT_EQ(failure_of(transform_matrix_from_parameters(c.parameters, kBox)), c.failure);
  }
}

// The order is part of the contract: corner k of the quad is where corner k of the rectangle goes,
// starting at (x0, y0), then (x1, y0), (x1, y1) and (x0, y1).
Quad corners_of(const SourceBounds& b) {
  const auto x0 = static_cast<double>(b.x0), y0 = static_cast<double>(b.y0);
  const auto x1 = static_cast<double>(b.x1), y1 = static_cast<double>(b.y1);
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// The other controls stay at their defaults, which a quad requires: a scale or a pivot beside it
// is refused.
TransformParameters with_quad(const Quad& quad) {
  TransformParameters p;
  p.quad = quad;
  return p;
}

TEST(PerspectiveCorners, TheRectangleItselfIsExactlyTheIdentity) {
  auto made = projective_matrix_from_parameters(with_quad(corners_of(kBox)), kBox);
  ASSERT_TRUE(made.ok()) << made.error();
  // Compared without a tolerance, so an untouched rectangle must not pick up rounding from the
  // solve.
  EXPECT_EQ(made->matrix, (ProjectiveMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(made->pivot, (CanvasPoint{60, 45}));
}

TEST(PerspectiveCorners, RefusedQuads) {
  struct Case {
    const char* name;
    TransformParameters parameters;
    SourceBounds bounds;
    std::optional<std::string> failure;
  };
  const Quad box = corners_of(kBox);
  TransformParameters scaled = with_quad(box);
  scaled.scale_x = 2;
  TransformParameters pivoted = with_quad(box);
  pivoted.pivot_x = 1;
  pivoted.pivot_y = 2;
  TransformParameters lone_pivot = with_quad(box);
  lone_pivot.pivot_x = 1;
  // In the bow-tie the second and third corners are exchanged, so two sides cross. In the
  // collinear case the first three corners all lie on y = 20. The empty rectangle has x0 = x1 = 10
  // and fails even with a good quad. The reversed corner order is accepted: it mirrors the content
  // but is still convex.
  const std::vector<Case> cases = {
      {"with scale", scaled, kBox, kCombined},
      {"with a pivot", pivoted, kBox, kCombined},
      // The pivot pair is checked before the corners.
      {"with half a pivot", lone_pivot, kBox, kInvalidTransformParameters},
      {"bow-tie", with_quad({{{10, 20}, {110, 70}, {110, 20}, {10, 70}}}), kBox, kConvex},
      {"three collinear corners", with_quad({{{10, 20}, {60, 20}, {110, 20}, {10, 70}}}), kBox, kConvex},
      {"a corner at 8193", with_quad({{{10, 20}, {8193, 20}, {110, 70}, {10, 70}}}), kBox, kCorners},
      {"an empty rectangle", with_quad(box), SourceBounds{10, 20, 10, 70}, kCorners},
      {"counter-clockwise corners", with_quad({{{10, 20}, {10, 70}, {110, 70}, {110, 20}}}), kBox, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(projective_matrix_from_parameters(c.parameters, c.bounds)), c.failure);
  }
}

// A stored matrix repeated over another rectangle can put a corner behind
// the horizon (w <= 0); every corner's w is checked.
TEST(ProjectiveBounds, RefusesCornersBehindTheHorizon) {
  // The last row gives w = 1 - 0.01 * x, so w falls to the right whatever y is.
  const ProjectiveMatrix tilted{1, 0, 0, 0, 1, 0, -0.01, 0, 1};
  // The right edge at x = 50 has w = 0.5, which is still in front of the horizon.
  EXPECT_TRUE(projective_bounds(tilted, SourceBounds{0, 0, 50, 50}).ok());
  // At x = 100 w is 0 and the corner would have to be divided by zero.
  EXPECT_EQ(failure_of(projective_bounds(tilted, SourceBounds{0, 0, 100, 50})),
            "Transform crosses the projective horizon");
  // At x = 200 w is -1. The division would give finite numbers, so the sign has to be checked and
  // not just the result.
  EXPECT_EQ(failure_of(projective_bounds(tilted, SourceBounds{0, 0, 200, 50})),
            "Transform crosses the projective horizon");
}

TEST(PerspectiveCorners, AParallelogramStaysAffine) {
  // Both horizontal sides run by (100, 10) and both others by (20, 50). The map is x' = x + 0.4 *
  // y - 8 and y' = 0.1 * x + y - 1, which sends (110, 70) to (130, 80). The last row is compared
  // exactly, since tiny leftovers there would make the matrix projective.
  auto made = projective_matrix_from_parameters(with_quad({{{10, 20}, {110, 30}, {130, 80}, {30, 70}}}), kBox);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made->matrix[6], 0);
  EXPECT_EQ(made->matrix[7], 0);
  EXPECT_EQ(made->matrix[8], 1);
}

TEST(PerspectiveCornersReference, RandomConvexQuadsAgreeWithALinearSolve) {
  const auto cases = tavelu::testing::reference_json_lines("tests/engine/reference/projective_quads.py 200");
  // Without this check an empty result would skip the loop and the test would pass without
  // comparing anything.
  ASSERT_EQ(cases.size(), 200u) << "the reference script did not run";
  for (const auto& c : cases) {
    const SourceBounds bounds{c["bounds"][0], c["bounds"][1], c["bounds"][2], c["bounds"][3]};
    Quad quad{};
    for (std::size_t k = 0; k < 4; ++k) quad[k] = {c["quad"][k][0].get<double>(), c["quad"][k][1].get<double>()};
    auto made = projective_matrix_from_parameters(with_quad(quad), bounds);
    ASSERT_TRUE(made.ok()) << made.error() << " for " << c.dump();
    for (std::size_t i = 0; i < 9; ++i) {
      const double expected = c["matrix"][i];
      // The tolerance is relative above 1 and absolute below it: an expected 500 allows 5e-7, an
      // expected 0.001 allows 1e-9. Comparing entry by entry works only if both sides scale the
      // matrix alike, since a multiple of a projective matrix describes the same map.
      EXPECT_NEAR(made->matrix[i], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << i << " of " << c.dump();
    }
    // The corners land where they were asked to.
    auto mapped = projective_bounds(made->matrix, bounds);
    // This has to hold before the corners are read, because a refused result has no points.
    ASSERT_TRUE(mapped.ok()) << mapped.error();
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(mapped.value()[k].x, quad[k][0], 1e-6);
      EXPECT_NEAR(mapped.value()[k].y, quad[k][1], 1e-6);
    }
  }
}

TEST(ProjectiveMatrixCheck, KernelLimitsAndTheirTwoMessages) {
  struct Case {
    const char* name;
    ProjectiveMatrix matrix;
    std::optional<std::string> failure;
  };
  // With a last row of 0, 0, 1 a bad matrix gets the affine message, otherwise the projective one.
  // Values on the limit pass: 256 for a linear entry, 16 in the last row. The singular case has
  // the determinant 1 * 4 - 2 * 2 = 0.
  const std::vector<Case> cases = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, std::nullopt},
      {"linear entry 256", {256, 0, 0, 0, 1, 0, 0, 0, 1}, std::nullopt},
      {"linear entry 256.5", {256.5, 0, 0, 0, 1, 0, 0, 0, 1}, kLimits},
      {"translation 4194305", {1, 0, 4194305, 0, 1, 0, 0, 0, 1}, kLimits},
      {"singular affine", {1, 2, 0, 2, 4, 0, 0, 0, 1}, kLimits},
      {"last row 16", {1, 0, 0, 0, 1, 0, 0, 0, 16}, std::nullopt},
      {"last row 17", {1, 0, 0, 0, 1, 0, 0, 0, 17}, "Invalid or unsupported projective matrix"},
      {"infinite projective entry", {1, 0, 0, 0, 1, 0, std::numeric_limits<double>::infinity(), 0, 1},
       "Invalid or unsupported projective matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(check_projective_matrix(c.matrix)), c.failure);
  }
}

// Reading and the rest of writing agree with the serde reference table of
// the state forms (tests/engine/forms/fixtures/state).
TEST(TransformParametersForm, WritesSetOptionsOnlyAndNonFiniteAsNull) {
  TransformParameters p;
  // JSON has no NaN, so this x is written as null while its y and the other corners keep their
  // numbers.
  p.quad = Quad{{{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}, {0, 1}}};
  std::string text;
  ASSERT_TRUE(write_text(p, text).ok());
  // The text is compared as a whole, so field order and the ".0" of whole numbers count too.
  // Translation, scale, angle and flips appear even at their defaults; the unset target, skews and
  // pivot are left out.
  EXPECT_EQ(text,
            R"({"quad":[[0.0,0.0],[null,0.0],[1.0,1.0],[0.0,1.0]],"translate_x":0.0,"translate_y":0.0,"scale_x":1.0,)"
            R"("scale_y":1.0,"angle":0.0,"flip_x":false,"flip_y":false,"method":"bilinear"})");
  // Starting from new parameters drops the quad, so the second text must not contain it.
  p = TransformParameters{};
  p.target = MovementTarget::auto_target;
  // Only one skew is set, and the expected text has no skew_x: the two are written independently.
  p.skew_y = 2;
  p.pivot_x = 1;
  p.pivot_y = 2;
  // Emptied so that nothing of the first form can remain in the second comparison.
  text.clear();
  ASSERT_TRUE(write_text(p, text).ok());
  EXPECT_EQ(text,
            R"({"target":"auto","translate_x":0.0,"translate_y":0.0,"scale_x":1.0,"scale_y":1.0,"angle":0.0,)"
            R"("skew_y":2.0,"flip_x":false,"flip_y":false,"pivot_x":1.0,"pivot_y":2.0,"method":"bilinear"})");
}

}  // namespace
}  // namespace tavelu::engine
