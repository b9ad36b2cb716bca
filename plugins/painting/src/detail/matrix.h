// Matrix limits and inverses of the affine and projective kernels. The
// inverse is computed once per call; the per-pixel maps evaluate it left to
// right at the destination pixel centre.
#pragma once

#include <cmath>
#include <initializer_list>

namespace tavelu::painting::detail {

// Destination to source: sx = a X + b Y + c, sy = d X + e Y + f.
struct AffineInverse {
  double a, b, c, d, e, f;
};

// Refuses non-finite coefficients, linear terms beyond 256, translations beyond 4194304 and a
// determinant smaller than 1e-8 in magnitude; inverse is then left unwritten. Mirroring matrices
// pass, since the sign of the determinant is not tested. With a = 2, e = 4, c = 10, f = 8 and b =
// d = 0, det is 8 and the inverse is a = 0.5, e = 0.25, c = -5, f = -2, so X = 10 maps back to 0.
inline bool affine_inverse(double a, double b, double c, double d, double e, double f, AffineInverse& inverse) {
  for (double v : {a, b, c, d, e, f})
    if (!std::isfinite(v)) return false;
  for (double v : {a, b, d, e})
    if (std::fabs(v) > 256.0) return false;
  if (std::fabs(c) > 4194304.0 || std::fabs(f) > 4194304.0) return false;
  const double det = a * e - b * d;
  if (!(std::fabs(det) >= 1e-8)) return false;
  inverse = AffineInverse{e / det, -b / det, (b * f - e * c) / det, -d / det, a / det, (d * c - f * a) / det};
  return true;
}

// Exact comparison: a matrix off by one rounding step is not an identity, while -0.0 counts as
// zero.
inline bool is_affine_identity(double a, double b, double c, double d, double e, double f) {
  return a == 1.0 && b == 0.0 && c == 0.0 && d == 0.0 && e == 1.0 && f == 0.0;
}

struct AffineMap {
  AffineInverse m;
  bool operator()(double X, double Y, double& sx, double& sy) const {
    sx = m.a * X + m.b * Y + m.c;
    sy = m.d * X + m.e * Y + m.f;
    return true;
  }
};

// The adjugate over the determinant, as inv[row][column].
struct ProjectiveMap {
  double inv[3][3];
  bool operator()(double X, double Y, double& sx, double& sy) const {
    const double q = inv[2][0] * X + inv[2][1] * Y + inv[2][2];
    // Written so that NaN fails too. A zero, negative or tiny q has no usable source position, and
    // the outputs are left unwritten.
    if (!(q >= 1e-12 && q <= 1000000.0)) return false;
    const double r = 1.0 / q;
    sx = (inv[0][0] * X + inv[0][1] * Y + inv[0][2]) * r;
    sy = (inv[1][0] * X + inv[1][1] * Y + inv[1][2]) * r;
    return std::isfinite(sx) && std::isfinite(sy);
  }
};

inline bool projective_inverse(const double (&m)[9], ProjectiveMap& map) {
  for (double v : m)
    if (!std::isfinite(v)) return false;
  for (int i : {0, 1, 3, 4})
    if (std::fabs(m[i]) > 256.0) return false;
  if (std::fabs(m[2]) > 4194304.0 || std::fabs(m[5]) > 4194304.0) return false;
  for (int i : {6, 7, 8})
    if (std::fabs(m[i]) > 16.0) return false;
  const double c00 = m[4] * m[8] - m[5] * m[7];
  // A plain minor without its cofactor sign; the minus appears in det and again in the second
  // adjugate row.
  const double c01 = m[3] * m[8] - m[5] * m[6];
  const double c02 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c00 - m[1] * c01 + m[2] * c02;
  if (!(std::fabs(det) >= 1e-8)) return false;
  const double adj[3][3] = {{c00, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4]},
                            {-c01, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5]},
                            {c02, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]}};
  // Dividing by det matters although a common scale cancels in sx and sy: it sets the sign and
  // size of q, which the map tests against fixed bounds.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) map.inv[r][c] = adj[r][c] / det;
  return true;
}

// Any positive multiple of the identity qualifies, such as a diagonal of 2, 2, 2, because the
// scale cancels in the projection. A negative multiple would give a negative q, which the map
// refuses.
inline bool is_projective_identity(const double (&m)[9]) {
  return m[8] > 0.0 && m[0] == m[8] && m[4] == m[8] && m[1] == 0.0 && m[2] == 0.0 && m[3] == 0.0 &&
         m[5] == 0.0 && m[6] == 0.0 && m[7] == 0.0;
}

}  // namespace tavelu::painting::detail
