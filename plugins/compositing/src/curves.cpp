// Curves and levels: lookup tables built from their descriptions, and the
// render entries that run step programs reading those tables.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "detail/engine.h"
#include "detail/pixel.h"
#include "entries.h"
#include "tavelu/repeatable_math.h"
#include "tavelu/support/adjustments.h"
#include "tavelu/support/checks.h"

namespace tavelu::compositing {
namespace {

using Table = std::uint8_t[256];

// Fills the table from 2 or more points, by straight lines or by cubic pieces that do not
// overshoot. Every refusal comes before the first write to `out`.
bool build_curve(const CurveSpec& curve, Table& out) {
  const std::uint32_t n = curve.point_count;
  if (n < 2 || n > TAVELU_CURVE_MAX_POINTS || curve.interpolation > TAVELU_CURVE_SMOOTH) {
    return false;
  }
  double x[TAVELU_CURVE_MAX_POINTS];
  double y[TAVELU_CURVE_MAX_POINTS];
  for (std::uint32_t k = 0; k < n; ++k) {
    const CurvePoint& point = curve.points[k];
    // Inputs must rise strictly. That makes each width `h[k]` at least 1, so the divisions by it
    // below are never by zero; two points with the same input are refused.
    if (point.input > 255 || point.output > 255 || (k > 0 && point.input <= curve.points[k - 1].input)) {
      return false;
    }
    x[k] = point.input;
    y[k] = point.output;
  }
  double h[TAVELU_CURVE_MAX_POINTS];
  double slope[TAVELU_CURVE_MAX_POINTS];
  for (std::uint32_t k = 0; k + 1 < n; ++k) {
    h[k] = x[k + 1] - x[k];
    slope[k] = (y[k + 1] - y[k]) / h[k];
  }
  double tangent[TAVELU_CURVE_MAX_POINTS];
  // An end point has a segment on one side only and takes that segment's slope. With two points
  // both ends share `slope[0]`.
  tangent[0] = slope[0];
  tangent[n - 1] = slope[n - 2];
  for (std::uint32_t k = 1; k + 1 < n; ++k) {
    // Slopes of the same sign get a weighted harmonic mean, which leans towards the flatter side.
    // With widths 50 and 50 and slopes 1 and 3, both weights are 150 and the tangent is 300 / (150
    // + 50) = 1.5, not 2. At a peak, a dip or next to a flat segment the tangent is 0, which keeps
    // the curve from swinging past the point.
    if (slope[k - 1] * slope[k] > 0.0) {
      const double w1 = 2.0 * h[k] + h[k - 1];
      const double w2 = h[k] + 2.0 * h[k - 1];
      tangent[k] = (w1 + w2) / (w1 / slope[k - 1] + w2 / slope[k]);
    } else {
      tangent[k] = 0.0;
    }
  }
  // Kept across the loop: `v` only rises, so the segment only moves forward. The end tests below
  // stop it from running past the last segment.
  std::uint32_t segment = 0;
  for (std::uint32_t v = 0; v < 256; ++v) {
    const double value = v;
    double result;
    // Inputs outside the points hold the nearest end point's output; the curve is not extended.
    if (value <= x[0]) {
      result = y[0];
    } else if (value >= x[n - 1]) {
      result = y[n - 1];
    } else {
      while (!(value <= x[segment + 1])) ++segment;
      const std::uint32_t k = segment;
      const double t = (value - x[k]) / h[k];
      if (curve.interpolation == TAVELU_CURVE_LINEAR) {
        // With points (0, 0) and (100, 50), v = 30 gives t = 0.3 and a result of 15.
        result = y[k] + (y[k + 1] - y[k]) * t;
      } else {
        const double t2 = t * t;
        const double t3 = t2 * t;
        // Cubic Hermite form: t = 0 gives `y[k]` and t = 1 gives `y[k + 1]`. The tangents are per
        // input unit, so each is scaled by the segment's width.
        result = (2.0 * t3 - 3.0 * t2 + 1.0) * y[k] + (t3 - 2.0 * t2 + t) * h[k] * tangent[k] +
                 (3.0 * t2 - 2.0 * t3) * y[k + 1] + (t3 - t2) * h[k] * tangent[k + 1];
        // Holding the result between the segment's two outputs removes any rounding excess and
        // keeps it within 0 to 255.
        const double low = std::fmin(y[k], y[k + 1]);
        const double high = std::fmax(y[k], y[k + 1]);
        result = std::fmin(std::fmax(result, low), high);
      }
    }
    out[v] = static_cast<std::uint8_t>(detail::round_to_byte(result));
  }
  return true;
}

// Maps the input range to 0..1, applies the gamma, then stretches to the output range. With input
// 50 to 150, gamma 2 and output 0 to 200, v = 75 gives 0.25, then 0.5, then 100. The division
// needs white and black inputs that differ, and `levels_valid` is the only check made before it.
bool build_levels(const LevelsSpec& levels, Table& out) {
  if (!support::levels_valid(levels)) {
    return false;
  }
  const double black = levels.input_black;
  const double range = static_cast<double>(levels.input_white) - black;
  const double out_black = levels.output_black;
  const double out_range = static_cast<double>(levels.output_white) - out_black;
  for (std::uint32_t v = 0; v < 256; ++v) {
    double t = (static_cast<double>(v) - black) / range;
    // Clamping comes before the power, so inputs below black never give it a negative base.
    t = std::fmin(std::fmax(t, 0.0), 1.0);
    if (levels.gamma != 1.0) {
      // The C library's pow differs in the last bit between processors,
      // which would change a table byte and break a replay elsewhere.
      t = tavelu_pow(t, 1.0 / levels.gamma);
    }
    out[v] = static_cast<std::uint8_t>(detail::round_to_byte(t * out_range + out_black));
  }
  return true;
}

bool output_ok(const void* request, std::uint64_t request_bytes, const std::uint8_t* output, std::uint64_t bytes) {
  return support::disjoint(support::byte_range(request, request_bytes), support::byte_range(output, bytes));
}

// The checks of the table render entries before the engine runs.
bool table_arguments_ok(const std::uint8_t* tables, std::uint32_t table_count, const RasterView* destination) {
  // The destination's alignment is settled before its fields are read further down.
  if (table_count > TAVELU_COMPOSITE_MAX_TABLES || destination == nullptr || !support::aligned(destination, 8)) {
    return false;
  }
  // Without tables the pointer is not examined and may be null.
  if (table_count == 0) {
    return true;
  }
  if (tables == nullptr || destination->data == nullptr) {
    return false;
  }
  // Tables are read while pixels are written, so an overlap would change lookups in the middle of
  // a render. `len` counts units of 4 bytes here.
  return support::disjoint(support::element_range(tables, table_count, TAVELU_LOOKUP_TABLE_BYTES),
                           support::element_range(destination->data, destination->len, 4));
}

std::uint32_t table_render(bool channel_tables, const CompositeStep* steps, std::uint32_t step_count,
                           const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                           std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                           std::uint32_t canvas_width, std::uint32_t canvas_height, const RasterView* destination) {
  if (!table_arguments_ok(tables, table_count, destination)) {
    return TAVELU_FAILED;
  }
  detail::EngineData data = detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count,
                                                canvas_width, canvas_height, tables, table_count);
  // `engine_data` does not take this flag, so it has to be set before the engine runs.
  data.channel_tables = channel_tables;
  return detail::run_engine(data, destination);
}

}  // namespace

// Writes exactly 256 bytes on success and nothing on failure, because the table is built locally
// and copied last. The null and alignment tests come before any field is read. A header size above
// `sizeof(CurveSpec)` is accepted, and only the known fields are used.
std::uint32_t curves_prepare(const CurveSpec* curve, std::uint8_t* output, std::uint64_t capacity) {
  if (curve == nullptr || output == nullptr || capacity < 256 || !support::aligned(curve, 4) ||
      curve->header.version != TAVELU_ABI_VERSION || curve->header.size < sizeof(CurveSpec) ||
      !output_ok(curve, sizeof(CurveSpec), output, 256)) {
    return TAVELU_FAILED;
  }
  Table table;
  if (!build_curve(*curve, table)) return TAVELU_FAILED;
  std::memcpy(output, table, 256);
  return TAVELU_OK;
}

// Keeps the same contract as `curves_prepare`: 256 bytes on success, an untouched output on
// failure.
std::uint32_t levels_prepare(const LevelsSpec* levels, std::uint8_t* output, std::uint64_t capacity) {
  if (levels == nullptr || output == nullptr || capacity < 256 || !support::aligned(levels, 8) ||
      levels->header.version != TAVELU_ABI_VERSION || levels->header.size < sizeof(LevelsSpec) ||
      !output_ok(levels, sizeof(LevelsSpec), output, 256)) {
    return TAVELU_FAILED;
  }
  Table table;
  if (!build_levels(*levels, table)) return TAVELU_FAILED;
  std::memcpy(output, table, 256);
  return TAVELU_OK;
}

// Folds a master and three channel adjustments into three tables, in the order red, green, blue.
// The capacity counts tables, not bytes, so the minimum of 3 stands for 768 bytes.
std::uint32_t levels_channels_prepare(const ChannelLevelsSpec* levels, std::uint8_t* output,
                                      std::uint64_t capacity_tables) {
  if (levels == nullptr || output == nullptr || capacity_tables < 3 || !support::aligned(levels, 8) ||
      levels->header.version != TAVELU_ABI_VERSION || levels->header.size < sizeof(ChannelLevelsSpec) ||
      !output_ok(levels, sizeof(ChannelLevelsSpec), output, 768)) {
    return TAVELU_FAILED;
  }
  const LevelsSpec* records[4] = {&levels->master, &levels->red, &levels->green, &levels->blue};
  Table tables[4];
  for (int index = 0; index < 4; ++index) {
    const LevelsSpec& record = *records[index];
    // The inner records lie inside the outer one at fixed offsets, so their size must match
    // exactly, while the outer record may be larger.
    if (record.header.version != TAVELU_ABI_VERSION || record.header.size != sizeof(LevelsSpec) ||
        !build_levels(record, tables[index])) {
      return TAVELU_FAILED;
    }
  }
  std::uint8_t result[768];
  for (int channel = 0; channel < 3; ++channel) {
    // The master is applied first and the channel's table to its result. If the master maps 100 to
    // 120 and green maps 120 to 90, then `result[356]`, which is 256 + 100, is 90.
    for (int v = 0; v < 256; ++v) result[channel * 256 + v] = tables[channel + 1][tables[0][v]];
  }
  std::memcpy(output, result, sizeof(result));
  return TAVELU_OK;
}

std::uint32_t curves_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            const std::uint8_t* tables, std::uint32_t table_count, std::uint32_t canvas_width,
                            std::uint32_t canvas_height, const RasterView* destination) {
  // Differs from `levels_render` only in the flag, which is true here and false there.
  return table_render(true, steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                      canvas_width, canvas_height, destination);
}

std::uint32_t levels_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            const std::uint8_t* tables, std::uint32_t table_count, std::uint32_t canvas_width,
                            std::uint32_t canvas_height, const RasterView* destination) {
  return table_render(false, steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                      canvas_width, canvas_height, destination);
}

}  // namespace tavelu::compositing
