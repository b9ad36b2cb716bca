/*
 * Turns the transform controls into one matrix from source to destination coordinates and refuses
 * settings that give no usable one. projective_matrix_from_parameters runs the affine path first,
 * even with corners: that path range-checks the controls and supplies the pivot, and its matrix is
 * then dropped in favour of the corner solve. The checks before the solve must keep their order,
 * because rectangle_to_quad divides by the rectangle's sides and relies on finite, convex corners.
 * The functions share no state beyond constants.
 */
#include "engine/transform/transform_parameters.h"

#include <algorithm>
#include <cmath>

#include "engine/document/record_checks.h"

namespace tavelu::engine {
namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kCoordinateLimit = 8192.0;

constexpr const char* kCombinedWithAffine = "Perspective corners cannot be combined with affine controls";
constexpr const char* kInvalidCorners = "Invalid perspective corner coordinates";
constexpr const char* kNotConvex = "Perspective corners must form a nondegenerate convex quadrilateral";
constexpr const char* kDegenerate = "Degenerate perspective mapping";

bool finite_within(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

bool parameters_in_range(const TransformParameters& p) {
  // NaN compares false with everything, so without this test it would slip past the limit checks
  // below.
  for (double value : {p.translate_x, p.translate_y, p.scale_x, p.scale_y, p.angle, p.skew_x, p.skew_y})
    if (!std::isfinite(value)) return false;
  if (std::fabs(p.translate_x) > kCoordinateLimit || std::fabs(p.translate_y) > kCoordinateLimit) return false;
  if (p.scale_x < 0.01 || p.scale_x > 100 || p.scale_y < 0.01 || p.scale_y > 100) return false;
  if (std::fabs(p.angle) > 360 || std::fabs(p.skew_x) > 80 || std::fabs(p.skew_y) > 80) return false;
  if (p.pivot_x.has_value() != p.pivot_y.has_value()) return false;
  if (p.pivot_x && (!finite_within(*p.pivot_x, kCoordinateLimit) || !finite_within(*p.pivot_y, kCoordinateLimit)))
    return false;
  return true;
}

// cos and sin of the angle in degrees, exact at the quarter turns.
std::array<double, 2> rotation_of(double angle) {
  // cos(90 * kDegree) comes out near 6e-17, not 0. The listed angles are all the quarter turns
  // within the 360 degree limit, so these keep exact entries and a full turn can still pass
  // is_identity_affine.
  if (angle == -360 || angle == 0 || angle == 360) return {1, 0};
  if (angle == 90 || angle == -270) return {0, 1};
  if (angle == 180 || angle == -180) return {-1, 0};
  if (angle == 270 || angle == -90) return {0, -1};
  return {std::cos(angle * kDegree), std::sin(angle * kDegree)};
}

bool affine_controls_neutral(const TransformParameters& p) {
  // Exact comparisons: an angle of 360 counts as a control in use although it rotates nothing, and
  // so does a pivot on its own.
  return p.translate_x == 0 && p.translate_y == 0 && p.scale_x == 1 && p.scale_y == 1 && p.angle == 0 &&
         p.skew_x == 0 && p.skew_y == 0 && !p.flip_x && !p.flip_y && !p.pivot_x && !p.pivot_y;
}

// The turn at b on the way from a to c, positive when clockwise with y pointing down: (0,0),
// (10,0), (10,10) gives 100.
double cross(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
  return (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
}

Result<void, std::string> check_convex(const Quad& quad) {
  bool positive = true;
  bool negative = true;
  // All four turns must share one sign. All negative is a mirrored quad and passes; the crossed
  // order (0,0), (10,0), (0,10), (10,10) gives 100, then -100, and is refused. A turn near zero
  // means repeated or collinear corners.
  for (std::size_t k = 0; k < 4; ++k) {
    const double z = cross(quad[k], quad[(k + 1) % 4], quad[(k + 2) % 4]);
    if (std::fabs(z) < 1e-6) return fail(std::string(kNotConvex));
    positive = positive && z > 0;
    negative = negative && z < 0;
  }
  if (!positive && !negative) return fail(std::string(kNotConvex));
  return {};
}

// The unit square onto the quad, then the rectangle onto the unit square.
Result<ProjectiveMatrix, std::string> rectangle_to_quad(const Quad& quad, const SourceBounds& bounds) {
  const auto [x0q, y0q] = quad[0];
  const auto [x1q, y1q] = quad[1];
  const auto [x2q, y2q] = quad[2];
  const auto [x3q, y3q] = quad[3];
  const double dx1 = x1q - x2q;
  const double dx2 = x3q - x2q;
  const double dy1 = y1q - y2q;
  const double dy2 = y3q - y2q;
  // The turn at the bottom-right corner with its sign reversed, so it is at least 1e-6 in
  // magnitude once check_convex has passed.
  const double den = dx1 * dy2 - dx2 * dy1;
  if (std::fabs(den) < 1e-12) return fail(std::string(kDegenerate));
  const double sx = x0q - x1q + x2q - x3q;
  const double sy = y0q - y1q + y2q - y3q;
  double scale = 1;
  for (const auto& corner : quad) scale = std::max({scale, std::fabs(corner[0]), std::fabs(corner[1])});
  double g = 0;
  double h = 0;
  // sx and sy vanish for a parallelogram. The threshold grows with the coordinates so that
  // rounding noise does not become a slight perspective; g and h then stay 0 and the last row
  // comes out as exactly 0, 0, 1.
  if (std::fabs(sx) > scale * 1e-12 || std::fabs(sy) > scale * 1e-12) {
    g = (sx * dy2 - sy * dx2) / den;
    h = (dx1 * sy - sx * dy1) / den;
  }
  // For the corners (0,0), (100,0), (75,100), (25,100), g is 0, h is 1, b is 50 and e is 200. The
  // unit corner (1,1) then maps to (150 / 2, 200 / 2), which is (75,100).
  const double a = x1q - x0q + g * x1q;
  const double b = x3q - x0q + h * x3q;
  const double d = y1q - y0q + g * y1q;
  const double e = y3q - y0q + h * y3q;
  const double x0 = static_cast<double>(bounds.x0);
  const double y0 = static_cast<double>(bounds.y0);
  // These are unsigned subtractions and later divisors, so the caller must have refused empty or
  // reversed bounds.
  const double w = static_cast<double>(bounds.x1 - bounds.x0);
  const double ht = static_cast<double>(bounds.y1 - bounds.y0);
  ProjectiveMatrix m{};
  m[0] = a / w;
  m[1] = b / ht;
  // The offsets undo the rectangle's origin, so (x0, y0) lands on the first corner with a
  // denominator of 1 before normalising.
  m[2] = x0q - m[0] * x0 - m[1] * y0;
  m[3] = d / w;
  m[4] = e / ht;
  m[5] = y0q - m[3] * x0 - m[4] * y0;
  m[6] = g / w;
  m[7] = h / ht;
  m[8] = 1 - m[6] * x0 - m[7] * y0;
  // Dividing by a positive magnitude leaves the mapping and the denominator's sign unchanged, and
  // gives the 1e-6 horizon limit in projective_bounds a fixed scale to act on.
  const double n = std::max({std::fabs(m[6]), std::fabs(m[7]), std::fabs(m[8])});
  if (n < 1e-12) return fail(std::string(kDegenerate));
  for (double& entry : m) entry /= n;
  return m;
}

}  // namespace

Result<AffineMatrixResult, std::string> transform_matrix_from_parameters(const TransformParameters& p,
                                                                         const SourceBounds& bounds) {
  if (!parameters_in_range(p)) return fail(std::string(kInvalidTransformParameters));
  const CanvasPoint pivot = p.pivot_x ? CanvasPoint{*p.pivot_x, *p.pivot_y}
                                      : CanvasPoint{static_cast<double>(bounds.x0 + bounds.x1) / 2,
                                                    static_cast<double>(bounds.y0 + bounds.y1) / 2};
  const auto [c, s] = rotation_of(p.angle);
  const double sx = p.flip_x ? -p.scale_x : p.scale_x;
  const double sy = p.flip_y ? -p.scale_y : p.scale_y;
  const double kx = std::tan(p.skew_x * kDegree);
  const double ky = std::tan(p.skew_y * kDegree);
  AffineMatrixResult result;
  AffineEntries& m = result.matrix;
  // Rotation times y shear times x shear times scale, multiplied out. Shears and rotation keep
  // area, so the determinant is sx * sy, and a single flip makes it negative.
  m[0] = (c - s * ky) * sx;
  m[1] = (c * kx - s * (kx * ky + 1)) * sy;
  m[3] = (c * ky + s) * sx;
  m[4] = ((kx * ky + 1) * c + s * kx) * sy;
  // The offsets send the pivot to itself plus the translation: with scale 2, pivot 50 and no
  // translation, m[2] is -50 and x = 50 maps to 100 - 50 = 50.
  m[2] = p.translate_x + pivot.x - m[0] * pivot.x - m[1] * pivot.y;
  m[5] = p.translate_y + pivot.y - m[3] * pivot.x - m[4] * pivot.y;
  result.pivot = pivot;
  StoredTransform stored;
  stored.matrix = m;
  stored.method = p.method;
  // Controls that pass their own ranges still yield a result only if the combined matrix passes
  // this check.
  TAVELU_TRY(validate_stored_transform(stored));
  return result;
}

Result<ProjectiveMatrixResult, std::string> projective_matrix_from_parameters(const TransformParameters& p,
                                                                              const SourceBounds& bounds) {
  auto affine = transform_matrix_from_parameters(p, bounds);
  if (!affine.ok()) return fail(std::move(affine).error());
  if (!p.quad) return ProjectiveMatrixResult{projective_of(affine->matrix), affine->pivot};
  // An explicit pivot is refused here too, so the pivot returned with corners is always the
  // rectangle's centre.
  if (!affine_controls_neutral(p)) return fail(std::string(kCombinedWithAffine));
  if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1) return fail(std::string(kInvalidCorners));
  for (const auto& corner : *p.quad)
    if (!finite_within(corner[0], kCoordinateLimit) || !finite_within(corner[1], kCoordinateLimit))
      return fail(std::string(kInvalidCorners));
  TAVELU_TRY(check_convex(*p.quad));
  auto matrix = rectangle_to_quad(*p.quad, bounds);
  if (!matrix.ok()) return fail(std::move(matrix).error());
  TAVELU_TRY(check_projective_matrix(*matrix));
  // Only success matters here; the mapped corners are discarded.
  auto mapped = projective_bounds(*matrix, bounds);
  if (!mapped.ok()) return fail(std::move(mapped).error());
  return ProjectiveMatrixResult{*matrix, affine->pivot};
}

Result<void, std::string> check_projective_matrix(const ProjectiveMatrix& matrix) {
  return validate_projective_matrix(matrix);
}

Result<MappedCorners, std::string> projective_bounds(const ProjectiveMatrix& m, const SourceBounds& bounds) {
  const double xs[4] = {static_cast<double>(bounds.x0), static_cast<double>(bounds.x1),
                        static_cast<double>(bounds.x1), static_cast<double>(bounds.x0)};
  const double ys[4] = {static_cast<double>(bounds.y0), static_cast<double>(bounds.y0),
                        static_cast<double>(bounds.y1), static_cast<double>(bounds.y1)};
  MappedCorners corners{};
  for (std::size_t k = 0; k < 4; ++k) {
    // The denominator is linear in x and y, so being positive at all four corners makes it
    // positive across the whole rectangle. The quotients are computed before the test, but none is
    // stored unless it passes.
    const double w = m[6] * xs[k] + m[7] * ys[k] + m[8];
    const double x = (m[0] * xs[k] + m[1] * ys[k] + m[2]) / w;
    const double y = (m[3] * xs[k] + m[4] * ys[k] + m[5]) / w;
    if (!std::isfinite(w) || w < 1e-6 || !std::isfinite(x) || !std::isfinite(y))
      return fail(std::string("Transform crosses the projective horizon"));
    corners[k] = CanvasPoint{x, y};
  }
  return corners;
}

ProjectiveMatrix projective_of(const AffineEntries& e) { return {e[0], e[1], e[2], e[3], e[4], e[5], 0, 0, 1}; }

// Drops the last row, so the result is the same mapping only when has_affine_denominator holds.
AffineEntries affine_part(const ProjectiveMatrix& m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

// Exact test: a last row of 0, 0, 2 fails although dividing by 2 would make it affine.
bool has_affine_denominator(const ProjectiveMatrix& m) { return m[6] == 0 && m[7] == 0 && m[8] == 1; }

// Such a matrix moves no point, since the common factor cancels in the division: 2 on the diagonal
// and 0 elsewhere maps (x, y) to (2x / 2, 2y / 2).
bool is_positive_identity_multiple(const ProjectiveMatrix& m) {
  return m[6] == 0 && m[7] == 0 && m[8] > 0 && m[0] == m[8] && m[4] == m[8] && m[1] == 0 && m[2] == 0 && m[3] == 0 &&
         m[5] == 0;
}

bool is_identity_affine(const AffineEntries& e) {
  return e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 0 && e[4] == 1 && e[5] == 0;
}

}  // namespace tavelu::engine
