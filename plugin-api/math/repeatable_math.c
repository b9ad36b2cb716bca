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

/* Double-double arithmetic: a value hi + lo with |lo| <= ulp(hi) / 2, from
   plain double operations (Knuth's two-sum, Dekker's product). */
typedef struct {
  double hi, lo;
} Dd;

static Dd dd_quick(double a, double b) {
  const double s = a + b;
  const Dd r = {s, b - (s - a)};
  return r;
}

static Dd dd_two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  const Dd r = {s, (a - (s - v)) + (b - v)};
  return r;
}

/* Splits a into 26 and 27 significant bits, so products of parts are exact. */
static void split(double a, double* high, double* low) {
  const double t = 134217729.0 * a; /* 2^27 + 1 */
  *high = t - (t - a);
  *low = a - *high;
}

static Dd dd_two_product(double a, double b) {
  double ah, al, bh, bl;
  split(a, &ah, &al);
  split(b, &bh, &bl);
  const double p = a * b;
  const Dd r = {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
  return r;
}

static Dd dd_add(Dd a, Dd b) {
  const Dd s = dd_two_sum(a.hi, b.hi);
  const Dd t = dd_two_sum(a.lo, b.lo);
  Dd r = dd_quick(s.hi, s.lo + t.hi);
  r = dd_quick(r.hi, r.lo + t.lo);
  return r;
}

static Dd dd_multiply(Dd a, Dd b) {
  const Dd p = dd_two_product(a.hi, b.hi);
  return dd_quick(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

static Dd dd_multiply_double(Dd a, double b) {
  const Dd p = dd_two_product(a.hi, b);
  return dd_quick(p.hi, p.lo + a.lo * b);
}

static Dd dd_divide(Dd a, Dd b) {
  const double q1 = a.hi / b.hi;
  Dd r = dd_add(a, dd_multiply_double(b, -q1));
  const double q2 = r.hi / b.hi;
  r = dd_add(r, dd_multiply_double(b, -q2));
  const double q3 = r.hi / b.hi;
  const Dd q = dd_quick(q1, q2);
  return dd_add(q, dd_quick(q3, 0.0));
}

/* 1/n! for n = 0 to 27, as double-doubles. */
static const Dd kInverseFactorials[28] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.0000000000000p+0, 0.0},
    {0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
};
/* 1/(2k + 1) for k = 0 to 22, as double-doubles. */
static const Dd kInverseOdds[23] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {0x1.1111111111111p-4, 0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {0x1.af286bca1af28p-5, 0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {0x1.642c8590b2164p-5, 0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {0x1.2f684bda12f68p-5, 0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
    {0x1.0842108421084p-5, 0x1.0842108421084p-60},
    {0x1.f07c1f07c1f08p-6, -0x1.f07c1f07c1f08p-61},
    {0x1.d41d41d41d41dp-6, 0x1.0750750750750p-60},
    {0x1.bacf914c1bad0p-6, -0x1.bacf914c1bad0p-60},
    {0x1.a41a41a41a41ap-6, 0x1.0690690690690p-60},
    {0x1.8f9c18f9c18fap-6, -0x1.f3831f3831f38p-61},
    {0x1.7d05f417d05f4p-6, 0x1.7d05f417d05f4p-62},
    {0x1.6c16c16c16c17p-6, -0x1.f49f49f49f49fp-61},
};

/* ln 2 in three parts of at most 40 significant bits, so e ln2_k is exact
   for |e| < 2^13. */
static const double kLn2Part1 = 0x1.62e42fefa2p-1;
static const double kLn2Part2 = 0x1.9ef35793c6p-41;
static const double kLn2Part3 = 0x1.673007e5ed5e8p-81;

/* e ln 2 as a double-double. */
static Dd dd_multiple_of_ln2(double e) {
  return dd_add(dd_add(dd_quick(e * kLn2Part1, 0.0), dd_quick(e * kLn2Part2, 0.0)), dd_quick(e * kLn2Part3, 0.0));
}

/* log x for a finite positive double: x = m 2^e with m in [sqrt(1/2),
   sqrt(2)), log m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172,
   by the series sum of s^(2k+1) / (2k+1) to k = 22 (the next term is below
   2^-118 of the sum). */
static Dd dd_log(double x) {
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
  /* m - 1 is exact; m + 1 may need one bit more. */
  const Dd s = dd_divide(dd_quick(m - 1.0, 0.0), dd_two_sum(m, 1.0));
  const Dd z = dd_multiply(s, s);
  Dd p = kInverseOdds[22];
  for (int k = 21; k >= 0; --k) p = dd_add(dd_multiply(p, z), kInverseOdds[k]);
  const Dd log_m = dd_multiply_double(dd_multiply(s, p), 2.0);
  return dd_add(dd_multiple_of_ln2((double)e), log_m);
}

/* e^w for |w| < 745.2: w = k ln 2 + r with |r| <= ln2 / 2, e^r by its
   series to r^27 / 27! (the next term is below 2^-110), scaled by 2^k. */
static double dd_exp(Dd w) {
  const int64_t k = nearest(w.hi * kInverseLn2);
  const Dd r = dd_add(w, dd_multiple_of_ln2((double)-k));
  Dd p = kInverseFactorials[27];
  for (int n = 26; n >= 0; --n) p = dd_add(dd_multiply(p, r), kInverseFactorials[n]);
  return scale(p.hi + p.lo, (int)k);
}

double tavelu_pow(double x, double y) {
  if (x == 1.0 || y == 0.0) return 1.0;
  if (x != x || y != y) return x + y;
  if (x < 0.0) return (x - x) / (x - x);
  if (x == 0.0) return y > 0.0 ? 0.0 : from_bits(0x7FF0000000000000ull);
  if (!is_finite(x)) return y > 0.0 ? x : 0.0;
  if (!is_finite(y)) {
    if (x < 1.0) return y > 0.0 ? 0.0 : from_bits(0x7FF0000000000000ull);
    return y > 0.0 ? from_bits(0x7FF0000000000000ull) : 0.0;
  }
  const Dd w = dd_multiply_double(dd_log(x), y);
  if (w.hi > 709.8) return from_bits(0x7FF0000000000000ull);
  if (w.hi < -745.2) return 0.0;
  return dd_exp(w);
}
