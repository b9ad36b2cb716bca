#pragma once
// The Free Transform controls and the matrices they make: affine controls
// about a pivot, or four perspective corners solved into a projective
// matrix; the limits every matrix meets before a kernel samples with it; and
// a source rectangle mapped through a matrix. Pure arithmetic on values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/document/stored_transform.h"
#include "engine/transform/movement_target.h"

namespace tavelu::engine {

using ResampleMethod = StoredTransform::Method;

// Row-major m00 m01 m02 / m10 m11 m12 / m20 m21 m22; (x, y) maps to
// ((m00 x + m01 y + m02) / w, (m10 x + m11 y + m12) / w), w = m20 x + m21 y + m22.
using ProjectiveMatrix = std::array<double, 9>;
// m00 m01 m02 m10 m11 m12 of a matrix whose last row is 0, 0, 1.
using AffineEntries = std::array<double, 6>;

struct CanvasPoint {
  double x = 0;
  double y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

// Where the source rectangle's top-left, top-right, bottom-right and
// bottom-left corners land, in that order; each corner as [x, y].
using Quad = std::array<std::array<double, 2>, 4>;
using MappedCorners = std::array<CanvasPoint, 4>;

struct TransformParameters {
  // Absent: the movement preference's target.
  std::optional<MovementTarget> target;
  std::optional<Quad> quad;
  double translate_x = 0;
  double translate_y = 0;
  double scale_x = 1;
  double scale_y = 1;
  double angle = 0;   // degrees
  double skew_x = 0;  // degrees
  double skew_y = 0;
  bool flip_x = false;
  bool flip_y = false;
  // Absent: the centre of the source rectangle.
  std::optional<double> pivot_x;
  std::optional<double> pivot_y;
  ResampleMethod method = ResampleMethod::kBilinear;

  bool operator==(const TransformParameters&) const = default;
};

// Canvas pixels, x1 and y1 exclusive.
struct SourceBounds {
  uint64_t x0 = 0;
  uint64_t y0 = 0;
  uint64_t x1 = 0;
  uint64_t y1 = 0;
  bool operator==(const SourceBounds&) const = default;
};

struct AffineMatrixResult {
  AffineEntries matrix{};
  CanvasPoint pivot;
};

struct ProjectiveMatrixResult {
  ProjectiveMatrix matrix{};
  CanvasPoint pivot;
};

inline constexpr const char* kInvalidTransformParameters =
    "Invalid transform parameters; supply both pivot coordinates or neither";

// The affine controls about the pivot: scale (and mirror), shear along x,
// shear along y, rotation, translation.
Result<AffineMatrixResult, std::string> transform_matrix_from_parameters(const TransformParameters& parameters,
                                                                         const SourceBounds& bounds);
// Without a quad the affine matrix with last row 0, 0, 1; with one, the
// rectangle-to-quad solve, normalised so the last row's largest entry has
// magnitude 1, checked and mapped. Target and method play no part.
Result<ProjectiveMatrixResult, std::string> projective_matrix_from_parameters(const TransformParameters& parameters,
                                                                              const SourceBounds& bounds);
// The kernels' limits; the affine message when the last row is 0, 0, 1.
Result<void, std::string> check_projective_matrix(const ProjectiveMatrix& matrix);
// The four rectangle corners mapped, in quad order; "Transform crosses the
// projective horizon" when a denominator is not finite or below 1e-6.
Result<MappedCorners, std::string> projective_bounds(const ProjectiveMatrix& matrix, const SourceBounds& bounds);

ProjectiveMatrix projective_of(const AffineEntries& entries);
AffineEntries affine_part(const ProjectiveMatrix& matrix);
bool has_affine_denominator(const ProjectiveMatrix& matrix);
// m20 = m21 = 0, m22 > 0, m00 = m11 = m22 and every other entry 0.
bool is_positive_identity_multiple(const ProjectiveMatrix& matrix);
// Exactly 1, 0, 0, 0, 1, 0.
bool is_identity_affine(const AffineEntries& entries);

}  // namespace tavelu::engine
