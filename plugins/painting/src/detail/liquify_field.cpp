/*
 * Bends a grid of displacement vectors under a few simultaneous push samples and reports the
 * canvas rectangles affected. push_field computes each touched point from the old grid through
 * sample, collects the results in field.changes, and writes them back once the whole push has
 * passed its checks. A refused push therefore leaves the grid as it was.
 */
#include "detail/liquify_field.h"

#include <algorithm>
#include <cmath>

#include "tavelu/support/liquify_push.h"

namespace {

// Empty by default, so a sample that is skipped brings no points and no output rectangle.
struct GridRect {
  int64_t col0 = 0, col1 = 0, row0 = 0, row1 = 0;  // [col0, col1) x [row0, row1)
  bool empty() const { return col0 >= col1 || row0 >= row1; }
  bool contains(int64_t c, int64_t r) const { return c >= col0 && c < col1 && r >= row0 && r < row1; }
};

bool same_sample(const LiquifyPushSample& a, const LiquifyPushSample& b) {
  return a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy && a.radius == b.radius && a.strength == b.strength;
}

}  // namespace

// The clamp to points - 2 keeps g + 1 on the grid when v lies on the far border: with cell 8,
// extent 16 and 3 points, v = 16 gives cell 1, fraction 1. v must not be negative.
LiquifyField::Axis LiquifyField::axis_at(double v, uint32_t points, uint32_t extent) const {
  const double cells = inverse != 0 ? v * inverse : v / cell;
  return axis_in(v, std::min<uint64_t>(static_cast<uint64_t>(std::floor(cells)), points - 2), extent);
}

LiquifyField::Axis LiquifyField::axis_in(double v, uint64_t g, uint32_t extent) const {
  const double c = cell;
  const double v0 = std::min<double>(c * static_cast<double>(g), extent);
  const double v1 = std::min<double>(c * static_cast<double>(g + 1), extent);
  // The last cell can be cut short by the extent. With cell 8 and extent 20, cell 2 spans 16 to
  // 20, so v = 18 gives 0.5; inverse fits full cells only.
  const double span = v1 - v0;
  return Axis{g, inverse != 0 && span == c ? (v - v0) * inverse : (v - v0) / span};
}

void LiquifyField::sample(double x, double y, double& dx, double& dy) const {
  dx = dy = 0.0;
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x > width || y > height) return;
  sample_at(column_at(x), row_at(y), dx, dy);
}

namespace tavelu::painting {

// Returns 0 on success and 1 when refused, in which case result is not written. The local arrays
// hold four entries, so at most four distinct samples may be passed.
uint32_t push_field(LiquifyField& field, const LiquifyPushSample* samples, uint64_t count, LiquifyPushResult& result) {
  for (uint64_t i = 0; i < count; ++i)
    if (!tavelu::support::liquify_push_admitted(samples[i], field.cell)) return 1;
  const LiquifyPushSample* remaining[4];
  size_t n = 0;
  for (uint64_t i = 0; i < count; ++i) {
    bool repeated = false;
    // A repeated sample would otherwise add its weight twice.
    for (size_t k = 0; k < n; ++k) repeated = repeated || same_sample(*remaining[k], samples[i]);
    if (!repeated) remaining[n++] = samples + i;
  }
  const double cell = field.cell, width = field.width, height = field.height;
  GridRect rects[4];
  for (size_t k = 0; k < n; ++k) {
    const LiquifyPushSample& s = *remaining[k];
    // Such a sample gets no rectangle of its own but stays in remaining, so its strength still
    // counts in S where it overlaps others.
    if (s.strength == 0.0f || (s.dx == 0.0f && s.dy == 0.0f)) continue;
    const double r = s.radius;
    const double x0 = std::max(s.x - r, 0.0), y0 = std::max(s.y - r, 0.0);
    const double x1 = std::min(s.x + r, width), y1 = std::min(s.y + r, height);
    if (x0 > x1 || y0 > y1) continue;
    // Rounds outwards to grid points: with cell 8, a reach of 10 to 30 gives columns 1 to 4, at 8
    // to 32.
    rects[k] = GridRect{static_cast<int64_t>(std::floor(x0 / cell)),
                        std::min<int64_t>(static_cast<int64_t>(std::ceil(x1 / cell)) + 1, field.columns),
                        static_cast<int64_t>(std::floor(y0 / cell)),
                        std::min<int64_t>(static_cast<int64_t>(std::ceil(y1 / cell)) + 1, field.rows)};
  }

  field.changes.clear();
  for (size_t k = 0; k < n; ++k) {
    const GridRect& rect = rects[k];
    for (int64_t gy = rect.row0; gy < rect.row1; ++gy)
      for (int64_t gx = rect.col0; gx < rect.col1; ++gx) {
        bool seen = false;
        // A point in an earlier rectangle was already computed with all samples together.
        for (size_t e = 0; e < k; ++e) seen = seen || rects[e].contains(gx, gy);
        if (seen) continue;
        const double px = std::min(cell * static_cast<double>(gx), width);
        const double py = std::min(cell * static_cast<double>(gy), height);
        double S = 0, Wx = 0, Wy = 0;
        for (size_t m = 0; m < n; ++m) {
          const LiquifyPushSample& s = *remaining[m];
          const double ex = px - s.x, ey = py - s.y, r = s.radius;
          // Smooth falloff to zero at the radius; halfway out, t is 0.75 and the weight 0.5625 of
          // the strength.
          const double t = std::max(0.0, 1.0 - (ex * ex + ey * ey) / (r * r));
          const double weight = s.strength * (t * t);
          S += weight;
          Wx += weight * s.dx;
          Wy += weight * s.dy;
        }
        if (Wx == 0.0 && Wy == 0.0) continue;
        // Averages where the weights sum above 1 and leaves weaker pushes unscaled. Two samples of
        // strength 0.8 and dx 10, both centred here, give 16 / 1.6 = 10, not 16.
        const double scale = std::max(S, 1.0);
        const double vx = Wx / scale, vy = Wy / scale;
        double bx = 0, by = 0;
        // The new vector is the old one found at the point the push drags from, less the push
        // itself. This must read the old grid, which is why changes wait in a list.
        field.sample(px - vx, py - vy, bx, by);
        const double nx = bx - vx, ny = by - vy;
        if (!std::isfinite(nx) || !std::isfinite(ny) || std::fabs(nx) > 4194304.0 || std::fabs(ny) > 4194304.0) {
          field.changes.clear();
          return 1;
        }
        const uint64_t point = static_cast<uint64_t>(gy) * field.columns + static_cast<uint64_t>(gx);
        const auto fx = static_cast<float>(nx), fy = static_cast<float>(ny);
        // Compared after rounding to float, so an empty list means no stored value would differ.
        if (fx == field.grid[2 * point] && fy == field.grid[2 * point + 1]) continue;
        field.changes.push_back(LiquifyField::Change{point, fx, fy});
      }
  }
  for (const LiquifyField::Change& c : field.changes) {
    field.grid[2 * c.point] = c.dx;
    field.grid[2 * c.point + 1] = c.dy;
  }
  result = LiquifyPushResult{};
  if (field.changes.empty()) return 0;
  uint32_t out = 0;
  for (size_t k = 0; k < n; ++k) {
    const GridRect& rect = rects[k];
    if (rect.empty()) continue;
    const auto edge = [&](int64_t index, uint32_t limit) {
      return static_cast<uint32_t>(std::min<int64_t>(int64_t{field.cell} * std::max<int64_t>(index, 0), limit));
    };
    // Widened beyond the changed points, since each one also affects the interpolated cells around
    // it. Columns 1 to 4 with cell 8 give 0 to 48 before clipping to the canvas.
    const uint32_t x = edge(rect.col0 - 1, field.width), y = edge(rect.row0 - 1, field.height);
    const uint32_t right = edge(rect.col1 + 1, field.width), bottom = edge(rect.row1 + 1, field.height);
    result.rectangles[out++] = EditRegion{x, y, right - x, bottom - y};
  }
  result.count = out;
  field.changes.clear();
  return 0;
}

}  // namespace tavelu::painting
