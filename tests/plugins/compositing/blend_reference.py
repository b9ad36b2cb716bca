#!/usr/bin/python3
"""Float reference of source-over compositing with the 26 blend modes.

Separable, soft-light and non-separable modes follow the W3C Compositing and
Blending Level 1 formulas; the others use their usual float definitions.
Everything is computed in doubles on values scaled to 0..1, with straight
alpha, and printed on the 0..255 scale without any rounding.

Usage: blend_reference.py SEED COUNT OPACITY [opaque]
The source layer has OPACITY 0..255: its alpha becomes floor(alpha x OPACITY
/ 255), and a pixel whose alpha becomes 0 is transparent black (as is a
backdrop pixel of alpha 0). With "opaque" every backdrop is opaque. Prints, for each mode 0..25 and COUNT random pairs:
    mode backdrop source alpha red green blue exact
with backdrop, source and exact as 8-digit hex pixel words 0xAARRGGBB;
exact is the compositor's integer definition (exact_blend.py).
"""
import random
import sys


def multiply(cb, cs):
    return cb * cs


def screen(cb, cs):
    return cb + cs - cb * cs


def hard_light(cb, cs):
    return multiply(cb, 2 * cs) if cs <= 0.5 else screen(cb, 2 * cs - 1)


def color_dodge(cb, cs):
    if cb == 0:
        return 0.0
    if cs >= 1:
        return 1.0
    return min(1.0, cb / (1 - cs))


def color_burn(cb, cs):
    if cb >= 1:
        return 1.0
    if cs <= 0:
        return 0.0
    return 1 - min(1.0, (1 - cb) / cs)


def soft_light(cb, cs):
    if cs <= 0.5:
        return cb - (1 - 2 * cs) * cb * (1 - cb)
    d = ((16 * cb - 12) * cb + 4) * cb if cb <= 0.25 else cb ** 0.5
    return cb + (2 * cs - 1) * (d - cb)


def separable(mode, cb, cs, b, s):
    """b and s are the bytes behind cb and cs, for exact thresholds."""
    if mode == 0: return cs
    if mode == 1: return multiply(cb, cs)
    if mode == 2: return screen(cb, cs)
    if mode == 3: return hard_light(cs, cb)
    if mode == 4: return min(cb, cs)
    if mode == 5: return max(cb, cs)
    if mode == 6: return min(1.0, cb + cs)
    if mode == 7: return abs(cb - cs)
    if mode == 8: return color_burn(cb, cs)
    if mode == 9: return max(0.0, cb + cs - 1)
    if mode == 11: return color_dodge(cb, cs)
    if mode == 13: return soft_light(cb, cs)
    if mode == 14: return hard_light(cb, cs)
    if mode == 15:
        return color_burn(cb, 2 * cs) if cs <= 0.5 else color_dodge(cb, 2 * cs - 1)
    if mode == 16: return min(1.0, max(0.0, cb + 2 * cs - 1))
    if mode == 17: return min(cb, 2 * cs) if cs <= 0.5 else max(cb, 2 * cs - 1)
    if mode == 18: return 1.0 if (s + b >= 255 and b > 0) else 0.0
    if mode == 19: return cb + cs - 2 * cb * cs
    if mode == 20: return max(0.0, cb - cs)
    if mode == 21: return 1.0 if cs == 0 else min(1.0, cb / cs)
    raise ValueError(mode)


def lum(c):
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]


def clip_color(c):
    l = lum(c)
    n = min(c)
    x = max(c)
    if n < 0:
        c = [l + (v - l) * l / (l - n) for v in c]
    if x > 1:
        c = [l + (v - l) * (1 - l) / (x - l) for v in c]
    return c


def set_lum(c, l):
    d = l - lum(c)
    return clip_color([v + d for v in c])


def sat(c):
    return max(c) - min(c)


def set_sat(c, s):
    order = sorted(range(3), key=lambda i: c[i])
    lo, mid, hi = order
    out = [0.0, 0.0, 0.0]
    if c[hi] > c[lo]:
        out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo])
        out[hi] = s
    return out


def non_separable(mode, cb, cs):
    if mode == 22: return set_lum(set_sat(cs, sat(cb)), lum(cb))
    if mode == 23: return set_lum(set_sat(cb, sat(cs)), lum(cb))
    if mode == 24: return set_lum(cs, lum(cb))
    return set_lum(cb, lum(cs))


def channels(word):
    return (word >> 24) & 255, [(word >> 16) & 255, (word >> 8) & 255, word & 255]


def composite(mode, backdrop, source):
    ab8, b = channels(backdrop)
    as8, s = channels(source)
    if as8 == 0:
        return [float(ab8)] + [float(v) for v in b]
    if ab8 == 0:
        return [float(as8)] + [float(v) for v in s]
    a_s = as8 / 255
    a_b = ab8 / 255
    cb = [v / 255 for v in b]
    cs = [v / 255 for v in s]
    if mode in (10, 12):
        darker = sum(s) < sum(b)
        lighter = sum(s) > sum(b)
        mixed = cs if (darker if mode == 10 else lighter) else cb
    elif mode >= 22:
        mixed = non_separable(mode, cb, cs)
    else:
        mixed = [separable(mode, cb[i], cs[i], b[i], s[i]) for i in range(3)]
    mixed = [min(1.0, max(0.0, v)) for v in mixed]
    a_o = a_s + a_b * (1 - a_s)
    out = [(a_s * a_b * mixed[i] + a_s * (1 - a_b) * cs[i] + a_b * (1 - a_s) * cb[i]) / a_o for i in range(3)]
    return [a_o * 255] + [v * 255 for v in out]


def random_alpha(rng):
    pick = rng.random()
    if pick < 0.1:
        return 0
    if pick < 0.35:
        return 255
    return rng.randrange(1, 255)


def random_pixel(rng):
    return (random_alpha(rng) << 24) | rng.randrange(0, 1 << 24)


def main():
    from exact_blend import exact_blend

    seed = int(sys.argv[1])
    count = int(sys.argv[2])
    opacity = int(sys.argv[3])
    opaque = len(sys.argv) > 4 and sys.argv[4] == "opaque"
    rng = random.Random(seed)
    lines = []
    for mode in range(26):
        for _ in range(count):
            backdrop = random_pixel(rng)
            if opaque:
                backdrop |= 0xFF000000
            source = random_pixel(rng)
            if backdrop >> 24 == 0:
                backdrop = 0
            alpha = (source >> 24) * opacity // 255
            scaled = 0 if alpha == 0 else (alpha << 24) | (source & 0xFFFFFF)
            a, r, g, b = composite(mode, backdrop, scaled)
            exact = exact_blend(mode, backdrop, scaled)
            lines.append(f"{mode} {backdrop:08x} {source:08x} {a:.9f} {r:.9f} {g:.9f} {b:.9f} {exact:08x}")
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
