#!/usr/bin/python3
"""Writes pressure_reference.txt: expected pressure responses computed apart
from the C module, in float64.

The curve is the shape-preserving piecewise cubic Hermite interpolant
(Fritsch-Carlson) through (0, 0), (0.25, P25/100), (0.5, P50/100),
(0.75, P75/100), (1, 1): harmonic means of the neighbouring slopes inside,
the three-point one-sided estimate at the ends, limited to keep it monotone.
Evaluated with the Hermite basis over x, not the per-segment power form.

Lines:
  curve P25 P50 P75 pressure expected
  power gamma pressure expected
Pressures and gammas are float32 values written exactly with %.9g.
"""
import numpy as np

rng = np.random.default_rng(20261231)
X = np.array([0.0, 0.25, 0.5, 0.75, 1.0])


def pchip_slopes(y):
    h = np.diff(X)
    delta = np.diff(y) / h
    m = np.zeros(5)
    for k in range(1, 4):
        a, b = delta[k - 1], delta[k]
        if a == 0.0 or b == 0.0 or np.sign(a) != np.sign(b):
            m[k] = 0.0
        else:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            m[k] = (w1 + w2) / (w1 / a + w2 / b)

    def end(h0, h1, d0, d1):
        s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if np.sign(s) != np.sign(d0):
            return 0.0
        if np.sign(d0) != np.sign(d1) and abs(s) > abs(3 * d0):
            return 3 * d0
        return s

    m[0] = end(h[0], h[1], delta[0], delta[1])
    m[4] = end(h[3], h[2], delta[3], delta[2])
    return m


def pchip_eval(y, m, p):
    if not p > 0.0:
        return 0.0
    if p >= 1.0:
        return 1.0
    k = min(int(np.searchsorted(X, p, side="right")) - 1, 3)
    h = X[k + 1] - X[k]
    s = (p - X[k]) / h
    h00 = 2 * s**3 - 3 * s**2 + 1
    h10 = s**3 - 2 * s**2 + s
    h01 = -2 * s**3 + 3 * s**2
    h11 = s**3 - s**2
    v = h00 * y[k] + h10 * h * m[k] + h01 * y[k + 1] + h11 * h * m[k + 1]
    return min(max(v, 0.0), 1.0)


def f32(value):
    return float(np.float32(value))


def pressures():
    fixed = [-0.5, 0.0, 1e-7, 0.125, 0.25, 0.5, 0.75, 0.875, f32(0.99999994), 1.0, 1.5]
    drawn = [f32(v) for v in rng.uniform(0.0, 1.0, 24)]
    return [f32(v) for v in fixed] + drawn


curves = [(25, 50, 75), (0, 0, 0), (100, 100, 100), (0, 0, 100), (0, 100, 100),
          (50, 50, 50), (10, 20, 90), (80, 90, 95), (1, 2, 3), (0, 50, 100)]
while len(curves) < 60:
    curves.append(tuple(sorted(int(v) for v in rng.integers(0, 101, 3))))

lines = []
for p25, p50, p75 in curves:
    y = np.array([0.0, p25 / 100, p50 / 100, p75 / 100, 1.0])
    m = pchip_slopes(y)
    for p in pressures():
        lines.append("curve %d %d %d %.9g %.17g" % (p25, p50, p75, p, pchip_eval(y, m, p)))

gammas = [0.1, 0.25, 0.5, 0.7, 1.0, 1.3, 2.2, 4.0, 10.0] + [f32(g) for g in rng.uniform(0.25, 4.0, 6)]
for g in gammas:
    g = f32(g)
    ge = min(max(g, 0.25), 4.0)
    for p in pressures():
        base = min(max(p, 0.0), 1.0)
        lines.append("power %.9g %.9g %.17g" % (g, p, base ** ge))

with open(__file__.replace(".py", ".txt"), "w") as out:
    out.write("\n".join(lines) + "\n")
