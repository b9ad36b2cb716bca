#pragma once
// The pressure editor's arithmetic: the gamma chips, the gamma turned into
// a three-point curve, the gamma under a point of the plot, and the curve
// point a drag picks and moves.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/brush/brush_parameters.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

struct PressurePreset {
  const char* label;
  const char* command;
  float gamma;
};

// Shared with the shell's pressure commands.
inline constexpr std::array<PressurePreset, 3> pressure_gamma_presets{{
    {tr_key("Light touch"), "pressure.soft", 0.65f},
    {tr_key("Linear"), "pressure.linear", 1.0f},
    {tr_key("Firm touch"), "pressure.firm", 1.7f},
}};

inline constexpr float pressure_gamma_minimum = 0.25f;
inline constexpr float pressure_gamma_maximum = 4.0f;

// Selected when not in curve mode and the gamma equals the chip's exactly.
bool pressure_preset_selected(bool curve_mode, float gamma, const PressurePreset& preset);

// "Cycle Pressure Curve": below 0.9 → 1.0, below 1.3 → 1.7, else 0.65.
float cycled_pressure_gamma(float gamma);

// round(0.25^g × 100), round(0.5^g × 100), round(0.75^g × 100), each 0..255.
engine::PressurePoints pressure_points_of_gamma(float gamma);

// u from the drawing area's left, v from its bottom, as fractions: the gamma
// of the curve through that point, ln v / ln u with u in 0.05..0.95 and v in
// 0.000001..1, held in 0.25..4 and rounded to two decimals.
float pressure_gamma_at(float u, float v);

// The point a press picks by x: round(4 × (x − left) / width) within 1..3, less one.
int pressure_point_at(float x, float left, float width);

// The dragged point's percentage: round(100 × (bottom − y) / height) within
// 0..255, then between its neighbours (0 and 100 at the ends).
std::uint8_t dragged_pressure_percentage(const std::array<std::uint8_t, 3>& points, int index, float y, float bottom,
                                         float height);

// The response at pressure p: p^gamma, or the curve's value.
float pressure_response(const std::optional<engine::PressurePoints>& curve, float gamma, float pressure);

// Where the plot's pressure marker stands, as a fraction of its width: at
// the dragged point (index 0..2), else at the pen's live pressure, else at
// the hovering pointer, else in the middle; always within 0..1.
struct PressureMarkerFacts {
  std::optional<int> dragged_point;
  std::optional<float> pen_pressure;
  std::optional<float> pointer;
};
float pressure_marker_position(const PressureMarkerFacts& facts);

// What the plot's curve is drawn from; the shape is rebuilt only when one
// of these changes.
struct PressureShapeInputs {
  bool curve_mode = false;
  std::array<std::uint8_t, 3> points{};
  float gamma = 1.0f;
  bool pressure_size = true;
  bool pressure_opacity = false;
  float minimum_radius = 0.0f;
  float minimum_opacity = 0.0f;
  // The drawing area in screen points.
  float left = 0, top = 0, right = 0, bottom = 0;
  std::uint32_t band_colour = 0;
  std::uint32_t line_colour = 0;
  bool operator==(const PressureShapeInputs&) const = default;
};

inline constexpr int pressure_shape_samples = 33;

struct PressureShapePoint {
  float x = 0;
  float y = 0;
  bool operator==(const PressureShapePoint&) const = default;
};

struct PressureShape {
  std::optional<PressureShapeInputs> built_from;
  // The response at the pressures k / 32, in screen points.
  std::array<PressureShapePoint, pressure_shape_samples> samples{};
};

// Samples the response again when the inputs differ from the ones the
// shape was built from; true when it did.
bool update_pressure_shape(PressureShape& shape, const PressureShapeInputs& inputs);

}  // namespace tavelu::desktop
