/*
 * Converts between a gamma, a three-point pressure curve and positions in the pressure plot. A
 * pointer position becomes a gamma or a dragged point, pressure_response turns either form into
 * one output, and update_pressure_shape samples that output into screen points. The functions keep
 * no state of their own; the only thing carried between calls is the PressureShape the caller
 * owns.
 */
#include "desktop/panels/brush/pressure_response.h"

#include <algorithm>
#include <cmath>

#include "tavelu/pressure.h"

namespace tavelu::desktop {

namespace {

std::uint8_t clamped_percentage(double value) {
  // The negated test also sends NaN to 0, so std::lround only sees values between 0 and 255.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

bool pressure_preset_selected(bool curve_mode, float gamma, const PressurePreset& preset) {
  return !curve_mode && gamma == preset.gamma;
}

float cycled_pressure_gamma(float gamma) {
  // Each threshold lies between two presets, so a custom gamma moves on to a preset too: 0.8 gives
  // 1.0 and 1.2 gives 1.7. NaN fails both tests and gives 0.65.
  if (gamma < 0.9f) return 1.0f;
  if (gamma < 1.3f) return 1.7f;
  return 0.65f;
}

engine::PressurePoints pressure_points_of_gamma(float gamma) {
  const double g = gamma;
  return {clamped_percentage(std::round(std::pow(0.25, g) * 100.0)),
          clamped_percentage(std::round(std::pow(0.5, g) * 100.0)),
          clamped_percentage(std::round(std::pow(0.75, g) * 100.0))};
}

float pressure_gamma_at(float u, float v) {
  // A NaN pointer takes the ends.
  const double cu = std::isnan(u) ? 0.05 : std::clamp(static_cast<double>(u), 0.05, 0.95);
  const double cv = std::isnan(v) ? 0.000001 : std::clamp(static_cast<double>(v), 0.000001, 1.0);
  // The bounds on cu keep its logarithm away from zero and the one on cv keeps its logarithm
  // finite. For u = 0.5 and v = 0.25 the quotient is 2, the gamma whose curve passes through that
  // point.
  const double gamma = std::clamp(std::log(cv) / std::log(cu), 0.25, 4.0);
  return static_cast<float>(std::round(gamma * 100.0) / 100.0);
}

int pressure_point_at(float x, float left, float width) {
  const double at = 4.0 * (static_cast<double>(x) - left) / width;
  // A zero width makes the quotient infinite or NaN, which picks the first point.
  const double picked = std::isfinite(at) ? std::clamp(std::round(at), 1.0, 3.0) : 1.0;
  return static_cast<int>(picked) - 1;
}

std::uint8_t dragged_pressure_percentage(const std::array<std::uint8_t, 3>& points, int index, float y, float bottom,
                                         float height) {
  const std::uint8_t raw = clamped_percentage(std::round(100.0 * (static_cast<double>(bottom) - y) / height));
  const std::uint8_t low = index > 0 ? points[static_cast<std::size_t>(index - 1)] : std::uint8_t{0};
  const std::uint8_t high = index < 2 ? points[static_cast<std::size_t>(index + 1)] : std::uint8_t{100};
  // std::clamp needs low <= high, and std::max ensures it when the neighbours are out of order:
  // with 40 and 30 around the point, the result is 40.
  return std::clamp(raw, low, std::max(low, high));
}

float pressure_response(const std::optional<engine::PressurePoints>& curve, float gamma, float pressure) {
  if (curve) {
    const PressureCurve built = build_pressure_curve(curve->p25, curve->p50, curve->p75);
    // A curve that fails to build falls through to the gamma response.
    if (built.valid != 0) return std::clamp(evaluate_pressure_curve(&built, pressure), 0.0f, 1.0f);
  }
  return static_cast<float>(std::pow(std::clamp(static_cast<double>(pressure), 0.0, 1.0), static_cast<double>(gamma)));
}

bool update_pressure_shape(PressureShape& shape, const PressureShapeInputs& inputs) {
  if (shape.built_from && *shape.built_from == inputs) return false;
  const std::optional<engine::PressurePoints> curve =
      inputs.curve_mode ? std::optional(engine::PressurePoints{inputs.points[0], inputs.points[1], inputs.points[2]})
                        : std::nullopt;
  // At least one unit each way, so an empty or inverted area still gives finite points.
  const float width = std::max(inputs.right - inputs.left, 1.0f);
  const float height = std::max(inputs.bottom - inputs.top, 1.0f);
  for (int k = 0; k < pressure_shape_samples; ++k) {
    const float p = static_cast<float>(k) / static_cast<float>(pressure_shape_samples - 1);
    shape.samples[static_cast<std::size_t>(k)] = {inputs.left + p * width,
                                                   inputs.bottom - pressure_response(curve, inputs.gamma, p) * height};
  }
  shape.built_from = inputs;
  return true;
}

float pressure_marker_position(const PressureMarkerFacts& facts) {
  const auto within = [](float value) { return std::isnan(value) ? 0.5f : std::clamp(value, 0.0f, 1.0f); };
  // Points 0, 1 and 2 stand at 0.25, 0.5 and 0.75.
  if (facts.dragged_point) return 0.25f * static_cast<float>(*facts.dragged_point + 1);
  if (facts.pen_pressure) return within(*facts.pen_pressure);
  if (facts.pointer) return within(*facts.pointer);
  return 0.5f;
}

}  // namespace tavelu::desktop
