#!/usr/bin/python3
"""Inputs and exact values (60 significant digits, Python decimal) of the
repeatable sine, cosine, hypot, powf and pow: random arguments over the ranges
the painting library uses and beyond, and edge cases (quarter turns, tiny
and huge values, exponents near 1).

Prints "name input... exact" per line, inputs as C hex floats.
Run: /usr/bin/python3 repeatable_math_reference.py
"""
import random
import struct
from decimal import Decimal, getcontext

getcontext().prec = 80
random.seed(4104)

PI = Decimal("3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798")


def sin_cos(x):
    """Exact to far beyond double precision: reduce by 2 pi, then Taylor."""
    x = Decimal(x)
    two_pi = 2 * PI
    x -= two_pi * (x / two_pi).to_integral_value()
    term, s, c, n = x, Decimal(0), Decimal(0), 1
    k = Decimal(1)
    # sin: x - x^3/3! + ...; cos: 1 - x^2/2! + ...
    power, factorial, i = Decimal(1), Decimal(1), 0
    while True:
        if i > 0:
            power *= x
            factorial *= i
        t = power / factorial
        if i % 4 == 0:
            c += t
        elif i % 4 == 1:
            s += t
        elif i % 4 == 2:
            c -= t
        else:
            s -= t
        if i > 10 and abs(t) < Decimal(10) ** -70:
            break
        i += 1
    return s, c


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def out(name, inputs, exact):
    print(name, " ".join(float(v).hex() for v in inputs), format(exact, ".60e"))


angles = [0.0, -0.0, 1e-300, 5e-324, 1e-9, 0.5, 1.0, 2.0, 3.0, 3.141592653589793, 1.5707963267948966,
          0.7853981633974483, 6.283185307179586, -6.283185307179586, 100.0, -1234.5678, 1e6, 2.0 ** 20]
angles += [random.uniform(-7, 7) for _ in range(3000)]
angles += [f32(f32(d) * f32(0.017453292)) for d in (random.uniform(-180, 180) for _ in range(1000))]
angles += [k * 0.7853981633974483 + random.uniform(-1e-6, 1e-6) for k in range(-16, 17)]
for a in angles:
    s, c = sin_cos(a)
    out("sin", [a], s)
    out("cos", [a], c)

pairs = [(3.0, 4.0), (0.0, 0.0), (-0.0, 5.0), (1e300, 1e300), (1e-300, 3e-310), (5e-324, 5e-324), (1e308, 1e308)]
pairs += [(random.uniform(-2000, 2000), random.uniform(-2000, 2000)) for _ in range(2000)]
pairs += [(random.uniform(-1, 1) * 10.0 ** random.randint(-300, 300), random.uniform(-1, 1) * 10.0 ** random.randint(-300, 300))
          for _ in range(500)]
for x, y in pairs:
    out("hypot", [x, y], (Decimal(x) ** 2 + Decimal(y) ** 2).sqrt())

powers = [(0.5, 2.0), (0.25, 0.5), (1e-10, 4.0), (1e-38, 4.0), (0.999, 0.25), (0.7, 1.0000001)]
powers += [(f32(random.uniform(0, 1)), f32(random.uniform(0.25, 4))) for _ in range(4000)]
powers += [(f32(1 - random.uniform(0, 1e-6)), f32(random.uniform(0.25, 4))) for _ in range(300)]
powers += [(f32(random.uniform(0, 1) * 10.0 ** random.randint(-37, 0)), f32(random.uniform(0.25, 4))) for _ in range(300)]
for x, y in powers:
    x, y = f32(x), f32(y)
    if x == 0:
        continue
    out("powf", [x, y], Decimal(x) ** Decimal(y))

# pow over the levels tables' inputs (t in [0, 1] against 1 / gamma for gamma
# in [0.1, 10]) and beyond, and powers that are doubles.
doubles = [(0.5, 2.0), (0.25, 0.5), (0.0625, 0.25), (0.125, 1 / 3), (2.0, -3.0), (1 / 255, 10.0), (1 / 255, 0.1),
           (0.999999999, 7.0), (1e-300, 0.5), (1e300, 1.01), (3.0, 200.0), (0.9, -700.0)]
doubles += [(v / 255, 1 / (g / 1000)) for v, g in ((random.randrange(1, 255), random.randrange(100, 10001))
                                                    for _ in range(4000))]
doubles += [(random.uniform(0, 1), random.uniform(0.1, 10)) for _ in range(2000)]
doubles += [(1 - random.uniform(0, 1e-9), random.uniform(0.1, 10)) for _ in range(300)]
doubles += [(random.uniform(0, 1) * 10.0 ** random.randint(-300, 300), random.uniform(-4, 4)) for _ in range(500)]
for x, y in doubles:
    out("pow", [x, y], (Decimal(x).ln() * Decimal(y)).exp())
