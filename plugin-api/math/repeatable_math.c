#include "tavelu/repeatable_math.h"

#include <stdint.h>
#include <string.h>

static uint64_t bits_of(double v) {
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  return b;
}

static double from_bits(uint64_t b) {
  double v;
  memcpy(&v, &b, sizeof v);
  return v;
}

static double magnitude(double v) { return from_bits(bits_of(v) & 0x7FFFFFFFFFFFFFFFull); }

static int is_finite(double v) { return (bits_of(v) & 0x7FF0000000000000ull) != 0x7FF0000000000000ull; }

/* 2^e for -1022 <= e <= 1023. */
static double power_of_two(int e) { return from_bits((uint64_t)(e + 1023) << 52); }

/* v 2^e in at most two exact steps; one rounding when the result is
   subnormal. */
static double scale(double v, int e) {
  while (e > 1023) {
    v *= power_of_two(1023);
    e -= 1023;
  }
  while (e < -1022) {
    v *= power_of_two(-1022);
    e += 1022;
  }
  return v * power_of_two(e);
}

/* The nearest integer, halves away from zero, for |v| < 2^62. */
static int64_t nearest(double v) { return (int64_t)(v < 0 ? v - 0.5 : v + 0.5); }

/* pi / 2 = P1 + P2 + P3; P1 and P2 have 33 significant bits, so k P1 and
   k P2 are exact for |k| < 2^20. */
static const double kPio2_1 = 0x1.921fb544p+0;
static const double kPio2_2 = 0x1.0b4611a6p-34;
static const double kPio2_3 = 0x1.3198a2e037073p-69;
static const double kTwoOverPi = 0x1.45f306dc9c883p-1;

static double sin_kernel(double r) {
  const double z = r * r;
  double p = -0x1.2f49b46814157p-57;  /* -1/19! */
  p = p * z + 0x1.952c77030ad4ap-49;  /* 1/17! */
  p = p * z - 0x1.ae7f3e733b81fp-41;  /* -1/15! */
  p = p * z + 0x1.6124613a86d09p-33;  /* 1/13! */
  p = p * z - 0x1.ae64567f544e4p-26;  /* -1/11! */
  p = p * z + 0x1.71de3a556c734p-19;  /* 1/9! */
  p = p * z - 0x1.a01a01a01a01ap-13;  /* -1/7! */
  p = p * z + 0x1.1111111111111p-7;   /* 1/5! */
  p = p * z - 0x1.5555555555555p-3;   /* -1/3! */
  return r + (r * z) * p;
}

static double cos_kernel(double r) {
  const double z = r * r;
  double q = 0x1.e542ba4020225p-62;   /* 1/20! */
  q = q * z - 0x1.6827863b97d97p-53;  /* -1/18! */
  q = q * z + 0x1.ae7f3e733b81fp-45;  /* 1/16! */
  q = q * z - 0x1.93974a8c07c9dp-37;  /* -1/14! */
  q = q * z + 0x1.1eed8eff8d898p-29;  /* 1/12! */
  q = q * z - 0x1.27e4fb7789f5cp-22;  /* -1/10! */
  q = q * z + 0x1.a01a01a01a01ap-16;  /* 1/8! */
  q = q * z - 0x1.6c16c16c16c17p-10;  /* -1/6! */
  q = q * z + 0x1.5555555555555p-5;   /* 1/4! */
  /* 1 - z/2 + z^2 q, with the rounding error of 1 - z/2 carried along. */
  const double half = 0.5 * z;
  const double w = 1.0 - half;
  return w + (((1.0 - w) - half) + z * (z * q));
}

void tavelu_sincos(double x, double* sine, double* cosine) {
  if (!is_finite(x) || magnitude(x) > 0x1p20) {
    *sine = *cosine = (x - x) / (x - x);
    return;
  }
  if (x == 0.0) { /* keeps the sign of a zero */
    *sine = x;
    *cosine = 1.0;
    return;
  }
  const int64_t k = nearest(x * kTwoOverPi);
  const double kd = (double)k;
  const double r = ((x - kd * kPio2_1) - kd * kPio2_2) - kd * kPio2_3;
  const double s = sin_kernel(r), c = cos_kernel(r);
  switch (k & 3) {
    case 0: *sine = s; *cosine = c; break;
    case 1: *sine = c; *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
  }
}

double tavelu_sin(double x) {
  double s, c;
  tavelu_sincos(x, &s, &c);
  return s;
}

double tavelu_cos(double x) {
  double s, c;
  tavelu_sincos(x, &s, &c);
  return c;
}

double tavelu_hypot(double x, double y) {
  double a = magnitude(x), b = magnitude(y);
  if (!is_finite(a) || !is_finite(b)) {
    const double infinity = from_bits(0x7FF0000000000000ull);
    return a == infinity || b == infinity ? infinity : a + b;  /* an infinity wins over NaN */
  }
  if (a < b) {
    const double t = a;
    a = b;
    b = t;
  }
  if (b == 0.0) return a;
  int e = 0;
  if (a > 0x1p500) e = 600;
  else if (a < 0x1p-500) e = -600;
  a = scale(a, -e);
  b = scale(b, -e);
  return scale(__builtin_sqrt(a * a + b * b), e);
}

static const double kLn2Hi = 0x1.62e42feep-1; /* 32 significant bits: e ln2_hi exact */
static const double kLn2Lo = 0x1.a39ef35793c76p-33;
static const double kInverseLn2 = 0x1.71547652b82fep+0;

/* log x for a finite positive double: x = m 2^e with m in [sqrt(1/2), sqrt(2)),
   log m = 2 atanh((m - 1) / (m + 1)) by its series to s^23. */
static double log_positive(double x) {
  int e = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p54;
    e = -54;
  }
  const uint64_t b = bits_of(x);
  e += (int)((b >> 52) & 0x7FF) - 1023;
  double m = from_bits((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    e += 1;
  }
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double p = 0x1.642c8590b2164p-4;   /* 2/23 */
  p = p * z + 0x1.8618618618618p-4;  /* 2/21 */
  p = p * z + 0x1.af286bca1af28p-4;  /* 2/19 */
  p = p * z + 0x1.e1e1e1e1e1e1ep-4;  /* 2/17 */
  p = p * z + 0x1.1111111111111p-3;  /* 2/15 */
  p = p * z + 0x1.3b13b13b13b14p-3;  /* 2/13 */
  p = p * z + 0x1.745d1745d1746p-3;  /* 2/11 */
  p = p * z + 0x1.c71c71c71c71cp-3;  /* 2/9 */
  p = p * z + 0x1.2492492492492p-2;  /* 2/7 */
  p = p * z + 0x1.999999999999ap-2;  /* 2/5 */
  p = p * z + 0x1.5555555555555p-1;  /* 2/3 */
  const double log_m = 2.0 * s + (s * z) * p;
  const double de = (double)e;
  return de * kLn2Hi + (de * kLn2Lo + log_m);
}

/* e^t: t = k ln 2 + r with |r| <= ln2 / 2, e^r by its series to r^14. */
static double exp_finite(double t) {
  if (t > 709.8) return from_bits(0x7FF0000000000000ull);
  if (t < -745.2) return 0.0;
  const int64_t k = nearest(t * kInverseLn2);
  const double kd = (double)k;
  const double r = (t - kd * kLn2Hi) - kd * kLn2Lo;
  double p = 0x1.93974a8c07c9dp-37;  /* 1/14! */
  p = p * r + 0x1.6124613a86d09p-33; /* 1/13! */
  p = p * r + 0x1.1eed8eff8d898p-29; /* 1/12! */
  p = p * r + 0x1.ae64567f544e4p-26; /* 1/11! */
  p = p * r + 0x1.27e4fb7789f5cp-22; /* 1/10! */
  p = p * r + 0x1.71de3a556c734p-19; /* 1/9! */
  p = p * r + 0x1.a01a01a01a01ap-16; /* 1/8! */
  p = p * r + 0x1.a01a01a01a01ap-13; /* 1/7! */
  p = p * r + 0x1.6c16c16c16c17p-10; /* 1/6! */
  p = p * r + 0x1.1111111111111p-7;  /* 1/5! */
  p = p * r + 0x1.5555555555555p-5;  /* 1/4! */
  p = p * r + 0x1.5555555555555p-3;  /* 1/3! */
  p = p * r + 0.5;
  return scale(1.0 + (r + (r * r) * p), (int)k);
}

float tavelu_powf(float x, float y) {
  const double xd = x, yd = y;
  if (xd == 1.0 || yd == 0.0) return 1.0f;
  if (xd != xd || yd != yd) return x + y;
  if (xd < 0.0) return (float)((xd - xd) / (xd - xd));
  if (xd == 0.0) return yd > 0.0 ? 0.0f : (float)from_bits(0x7FF0000000000000ull);
  if (!is_finite(xd)) return yd > 0.0 ? x : 0.0f;
  if (!is_finite(yd)) {
    if (xd < 1.0) return yd > 0.0 ? 0.0f : (float)from_bits(0x7FF0000000000000ull);
    return yd > 0.0 ? (float)from_bits(0x7FF0000000000000ull) : 0.0f;
  }
  return (float)exp_finite(yd * log_positive(xd));
}
