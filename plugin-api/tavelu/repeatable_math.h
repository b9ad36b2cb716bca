/* Elementary functions whose results are the same bits on every x86-64
   processor: plain IEEE double operations in a fixed order, no fused
   multiply-add (the file is built with -ffp-contract=off), no table that a
   library picks per processor. The C library's versions choose FMA code
   paths at run time and so differ in the last bits between machines; every
   path of the painting library that reaches pixels, dab positions or sizes
   uses these instead. Usable from C11 and C++20. */
#ifndef TAVELU_REPEATABLE_MATH_H
#define TAVELU_REPEATABLE_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sine and cosine for |x| <= 2^20 (NaN beyond, and for NaN or infinite x):
   reduction by pi/2 split in three parts (Cody and Waite), then the Taylor
   series to x^19 / 19! (sine) and x^20 / 20! (cosine) on [-pi/4, pi/4].
   Within 1.5 units in the last place. */
double tavelu_sin(double x);
double tavelu_cos(double x);
void tavelu_sincos(double x, double* sine, double* cosine);

/* sqrt(x^2 + y^2) with the squares scaled by a power of two when they
   would overflow or underflow; within 1.5 units in the last place. */
double tavelu_hypot(double x, double y);

/* x^y for x >= 0: exp(y log x) evaluated in double (log by the atanh
   series, exp by a reduction by ln 2 and its Taylor series), rounded once
   to float: the double carries about 44 correct bits, so the float is the
   nearest one unless x^y lies within 2^-44 of a midpoint. Negative x gives
   NaN. */
float tavelu_powf(float x, float y);

/* x^y for x >= 0 in double: exp(y log x) carried in double-double
   arithmetic (about 100 correct bits) and rounded once, so the result is
   the nearest double unless x^y lies within 2^-100 of a midpoint, and a
   power that is a double comes out exactly. Results below 2^-1022 may be
   one unit off. Negative x gives NaN. */
double tavelu_pow(double x, double y);

#ifdef __cplusplus
}
#endif

#endif
