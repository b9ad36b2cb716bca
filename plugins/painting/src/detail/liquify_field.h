// The liquify displacement field: a coarse grid of f32 vectors, sampled
// bilinearly in f64, and the pushes that deform it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tavelu/painting.h"

struct LiquifyField {
  static constexpr uint64_t kTag = 0x6C69717569667931ull;  // tells a field from a stray pointer
  uint64_t tag = kTag;
  uint32_t width = 0, height = 0, cell = 0, columns = 0, rows = 0;
  // 1 / cell when cell is a power of two, else 0: then multiplying by it is
  // dividing by cell, bit for bit, and far cheaper.
  double inverse = 0;
  std::vector<float> grid;  // dx, dy per point, row-major

  struct Change {
    uint64_t point;
    float dx, dy;
  };
  std::vector<Change> changes;  // reserved for every point at creation

  // One axis of a lookup: the grid cell holding the position and the
  // position's fraction across it.
  struct Axis {
    uint64_t index;
    double fraction;
  };
  Axis column_at(double x) const { return axis_at(x, columns, width); }
  Axis row_at(double y) const { return axis_at(y, rows, height); }
  // The same at the centre of a pixel column or row, whose cell is found
  // without a division: (p + 0.5) / cell never rounds onto a whole number.
  Axis centre_column(uint32_t x) const { return axis_in(x + 0.5, std::min(x / cell, columns - 2), width); }
  Axis centre_row(uint32_t y) const { return axis_in(y + 0.5, std::min(y / cell, rows - 2), height); }

  // The displacement at (x, y) in pixels; (0, 0) off the field.
  void sample(double x, double y, double& dx, double& dy) const;
  // The same at a position inside the field, from its two axes (which a
  // window's rows and columns share).
  // Inline: a window's resampling calls it for every pixel.
  void sample_at(const Axis& column, const Axis& row, double& dx, double& dy) const {
    const double fx = column.fraction, fy = row.fraction;
    const float* p00 = grid.data() + 2 * (row.index * columns + column.index);
    const float* p10 = p00 + 2;
    const float* p01 = p00 + 2 * uint64_t{columns};
    const float* p11 = p01 + 2;
    const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    dx = w00 * p00[0] + w10 * p10[0] + w01 * p01[0] + w11 * p11[0];
    dy = w00 * p00[1] + w10 * p10[1] + w01 * p01[1] + w11 * p11[1];
  }

 private:
  Axis axis_at(double v, uint32_t points, uint32_t extent) const;
  // The fraction of v across grid cell g.
  Axis axis_in(double v, uint64_t g, uint32_t extent) const;
};

namespace tavelu::painting {

// 0 when every sample was valid and the pushes are applied, 1 with the field
// unchanged.
uint32_t push_field(LiquifyField& field, const LiquifyPushSample* samples, uint64_t count, LiquifyPushResult& result);

}  // namespace tavelu::painting
