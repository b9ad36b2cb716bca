/* The pen pressure response shared by the programs and the painting library:
   a monotone cubic through three percentages, or a power law. Both sides link
   the same object code so the brush cursor and the dabs agree to the bit. */
#ifndef TAVELU_PRESSURE_H
#define TAVELU_PRESSURE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One quarter of the pressure range: v(u) = ((c3*u + c2)*u + c1)*u + c0 for
   u in [0, 1). */
typedef struct PressureSegment {
  float c0;
  float c1;
  float c2;
  float c3;
} PressureSegment;

/* valid is 1 for a usable curve and 0 otherwise (the power law applies). */
typedef struct PressureCurve {
  uint32_t valid;
  PressureSegment segments[4];
} PressureCurve;

/* Inputs of the response. minimum_size and minimum_opacity are fractions
   (0 to 1); gamma is used only when curve.valid is 0. */
typedef struct PressureParameters {
  float size;
  float opacity;
  uint32_t pressure_size;
  uint32_t pressure_opacity;
  float minimum_size;
  float minimum_opacity;
  float gamma;
  PressureCurve curve;
} PressureParameters;

typedef struct PressureResponse {
  float size;
  float opacity;
} PressureResponse;

/* Valid only when p25 <= p50 <= p75 <= 100. */
PressureCurve build_pressure_curve(uint32_t p25, uint32_t p50, uint32_t p75);

/* The curve's value at a pressure, in [0, 1]; 0 for p <= 0 or NaN, 1 for
   p >= 1. The curve must be valid. */
float evaluate_pressure_curve(const PressureCurve* curve, float pressure);

/* The response 0..1 before the minimums: the curve when valid, else the
   clamped pressure raised to the clamped gamma. */
float pressure_response(const PressureParameters* parameters, float pressure);

/* Size and opacity of a dab; applies is false for input without pressure,
   which keeps the nominal values. */
PressureResponse apply_pressure_curve(float pressure, int applies, const PressureParameters* parameters);

#ifdef __cplusplus
}
#endif

#endif
