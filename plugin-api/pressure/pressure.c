/*
 * Turns a pressure sample into a size and an opacity. A curve is first built as four cubic
 * segments through three given percentages, and each sample then evaluates one segment. While the
 * curve is not marked valid, a clamped power function of the pressure takes its place. The
 * response scales size and opacity between a minimum fraction and their full value.
 */
#include "tavelu/pressure.h"

#include <math.h>

#include "tavelu/repeatable_math.h"

/* NaN counts as the low end so a broken sample never yields NaN sizes. */
static float clamp_unit(float value) {
  if (!(value > 0.0f)) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

static float harmonic_tangent(float left, float right) {
  /* A flat neighbour forces a level tangent, so the curve cannot overshoot there; this also avoids
     0/0 when both are zero. */
  if (left == 0.0f || right == 0.0f) return 0.0f;
  return (2.0f * left * right) / (left + right);
}

/* One-sided slope estimate held within 0 and 3 * inner to keep the end segment monotone: inner
   0.1, outer 0.5 gives -0.1, so 0. */
static float end_tangent(float inner, float outer) {
  float estimate = (3.0f * inner - outer) * 0.5f;
  if (estimate < 0.0f) estimate = 0.0f;
  return fminf(3.0f * inner, estimate);
}

PressureCurve build_pressure_curve(uint32_t p25, uint32_t p50, uint32_t p75) {
  PressureCurve curve = {0, {{0.0f, 0.0f, 0.0f, 0.0f}}};
  /* Unordered or too large percentages return with valid 0, which selects the gamma path in
     pressure_response. */
  if (!(p25 <= p50 && p50 <= p75 && p75 <= 100u)) return curve;

  float y[5];
  y[0] = 0.0f;
  y[1] = (float)p25 / 100.0f;
  y[2] = (float)p50 / 100.0f;
  y[3] = (float)p75 / 100.0f;
  y[4] = 1.0f;

  float d[4];
  for (int i = 0; i < 4; ++i) d[i] = y[i + 1] - y[i];

  /* Tangents are in units of one segment (a quarter of the pressure range). */
  float t[5];
  t[0] = end_tangent(d[0], d[1]);
  t[1] = harmonic_tangent(d[0], d[1]);
  t[2] = harmonic_tangent(d[1], d[2]);
  t[3] = harmonic_tangent(d[2], d[3]);
  t[4] = end_tangent(d[3], d[2]);

  for (int i = 0; i < 4; ++i) {
    PressureSegment* segment = &curve.segments[i];
    segment->c0 = y[i];
    segment->c1 = t[i];
    /* Hermite form: at u = 1 the four coefficients sum to y[i + 1] and the slope is t[i + 1], so
       neighbouring segments join smoothly. */
    segment->c2 = 3.0f * d[i] - 2.0f * t[i] - t[i + 1];
    segment->c3 = t[i] + t[i + 1] - 2.0f * d[i];
  }
  curve.valid = 1u;
  return curve;
}

float evaluate_pressure_curve(const PressureCurve* curve, float pressure) {
  if (!(pressure > 0.0f)) return 0.0f;
  if (pressure >= 1.0f) return 1.0f;
  float t = 4.0f * pressure;
  int index = (int)t;
  if (index > 3) index = 3;
  float u = t - (float)index;
  const PressureSegment* s = &curve->segments[index];
  return clamp_unit(((s->c3 * u + s->c2) * u + s->c1) * u + s->c0);
}

float pressure_response(const PressureParameters* parameters, float pressure) {
  if (parameters->curve.valid) return evaluate_pressure_curve(&parameters->curve, pressure);
  float base = clamp_unit(pressure);
  float gamma = parameters->gamma;
  if (!(gamma >= 0.25f)) gamma = 0.25f; /* also NaN */
  if (gamma > 4.0f) gamma = 4.0f;
  if (gamma == 1.0f) return base;
  return tavelu_powf(base, gamma);
}

PressureResponse apply_pressure_curve(float pressure, int applies, const PressureParameters* parameters) {
  PressureResponse response = {parameters->size, parameters->opacity};
  if (!applies) return response;
  float r = pressure_response(parameters, pressure);
  if (parameters->pressure_size) {
    float m = parameters->minimum_size;
    response.size = ((1.0f - m) * r + m) * parameters->size;
  }
  /* Zero, negative or NaN pressure gives opacity 0 even with pressure_opacity off, while size
     keeps its minimum. */
  if (!(pressure > 0.0f)) {
    response.opacity = 0.0f;
  } else if (parameters->pressure_opacity) {
    float m = parameters->minimum_opacity;
    response.opacity = ((1.0f - m) * r + m) * parameters->opacity;
  }
  return response;
}
