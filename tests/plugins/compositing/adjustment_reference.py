#!/usr/bin/python3
"""Reference tables for curves, levels, channel levels, HSL and posterize,
written from their formulas in double precision.

Prints one case per line:
    curve INTERPOLATION N x0 y0 ... : 256 entries
    levels IB IW OB OW GAMMA : 256 entries
    channel M(IB IW OB OW GAMMA) R(...) G(...) B(...) : 768 entries
    hsl HUE SATURATION LIGHTNESS PIXEL EXPECTED   (pixels as hex words)
    posterize N : 256 entries
"""
import decimal
import math
import random


def round_half_away(x):
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)


def to_byte(x):
    return min(255, max(0, round_half_away(x)))


def curve_table(interpolation, points):
    xs = [float(p[0]) for p in points]
    ys = [float(p[1]) for p in points]
    n = len(points)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    sigma = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    m = [0.0] * n
    m[0] = sigma[0]
    m[n - 1] = sigma[n - 2]
    for k in range(1, n - 1):
        if sigma[k - 1] * sigma[k] > 0:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            m[k] = (w1 + w2) / (w1 / sigma[k - 1] + w2 / sigma[k])
    out = []
    for v in range(256):
        if v <= xs[0]:
            value = ys[0]
        elif v >= xs[-1]:
            value = ys[-1]
        else:
            k = next(i for i in range(n - 1) if xs[i] < v <= xs[i + 1])
            t = (v - xs[k]) / h[k]
            if interpolation == 0:
                value = ys[k] + (ys[k + 1] - ys[k]) * t
            else:
                value = ((2 * t ** 3 - 3 * t ** 2 + 1) * ys[k] + (t ** 3 - 2 * t ** 2 + t) * h[k] * m[k]
                         + (3 * t ** 2 - 2 * t ** 3) * ys[k + 1] + (t ** 3 - t ** 2) * h[k] * m[k + 1])
                value = min(max(value, min(ys[k], ys[k + 1])), max(ys[k], ys[k + 1]))
        out.append(to_byte(value))
    return out


def nearest_power(t, y):
    """t ** y as the double nearest to it, worked out in 60 digits: the C
    library's pow, which ** calls, misses it by one unit now and then, and
    when depends on the processor."""
    if t == 0.0 or t == 1.0:
        return t
    with decimal.localcontext() as context:
        context.prec = 60
        return float((decimal.Decimal(t).ln() * decimal.Decimal(y)).exp())


def levels_table(ib, iw, ob, ow, gamma):
    out = []
    for v in range(256):
        t = min(max((v - ib) / (iw - ib), 0.0), 1.0)
        if gamma != 1:
            t = nearest_power(t, 1 / gamma)
        out.append(to_byte(t * (ow - ob) + ob))
    return out


def hsl_adjust(pixel, hue, saturation, lightness):
    a = pixel >> 24
    if a == 0:
        return pixel
    h, s, l = hue / 60, saturation / 100, lightness / 100
    if h == 0 and s == 0 and l == 0:
        return pixel
    r, g, b = ((pixel >> 16) & 255) / 255, ((pixel >> 8) & 255) / 255, (pixel & 255) / 255
    mx, mn = max(r, g, b), min(r, g, b)
    light = (mx + mn) * 0.5
    delta = mx - mn
    if delta != 0:
        sat = delta / (1 - abs(2 * light - 1))
        if r == mx:
            hh = (g - b) / delta
        elif g == mx:
            hh = (b - r) / delta + 2
        else:
            hh = (r - g) / delta + 4
        sat2 = (s + 1) * sat if s <= 0 else (1 - sat) * s + sat
    else:
        hh, sat2 = 0.0, 0.0
    h2 = math.fmod(hh + h, 6)
    if h2 < 0:
        h2 += 6
    l2 = light * (l + 1) if l <= 0 else (1 - light) * l + light
    c = sat2 * (1 - abs(2 * l2 - 1))
    f = math.fmod(h2, 2)
    if f < 0:
        f += 2
    x = c * (1 - abs(f - 1))
    m = l2 - c / 2
    sector = min(5, int(math.floor(h2)))
    r1, g1, b1 = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][sector]
    return (a << 24) | (to_byte((r1 + m) * 255) << 16) | (to_byte((g1 + m) * 255) << 8) | to_byte((b1 + m) * 255)


def posterize_table(n):
    # Nearest of n evenly spaced levels, in exact integer arithmetic.
    return [(255 * ((v * (n - 1) + 127) // 255) + (n - 1) // 2) // (n - 1) for v in range(256)]


def fmt(values):
    return " ".join(str(v) for v in values)


def main():
    rng = random.Random(7)
    lines = []
    curves = [
        (0, [(0, 0), (255, 255)]),
        (1, [(0, 0), (255, 255)]),
        (0, [(64, 0), (192, 255)]),
        (1, [(64, 0), (192, 255)]),
        (1, [(0, 0), (128, 255), (255, 0)]),
        (1, [(0, 30), (40, 90), (100, 100), (180, 220), (255, 240)]),
        (0, [(10, 250), (90, 20), (200, 180)]),
    ]
    for _ in range(4):
        n = rng.randrange(2, 33)
        xs = sorted(rng.sample(range(256), n))
        curves.append((rng.randrange(2), [(x, rng.randrange(256)) for x in xs]))
    for interpolation, points in curves:
        flat = " ".join(f"{x} {y}" for x, y in points)
        lines.append(f"curve {interpolation} {len(points)} {flat} : {fmt(curve_table(interpolation, points))}")
    levels = [(0, 255, 0, 255, 1.0), (0, 255, 0, 255, 2.0), (0, 255, 255, 0, 1.0), (20, 230, 10, 240, 0.45),
              (100, 101, 0, 255, 10.0), (0, 255, 0, 255, 0.1)]
    for _ in range(4):
        ib = rng.randrange(255)
        iw = rng.randrange(ib + 1, 256)
        levels.append((ib, iw, rng.randrange(256), rng.randrange(256), round(rng.uniform(0.1, 10), 3)))
    for values in levels:
        lines.append(f"levels {values[0]} {values[1]} {values[2]} {values[3]} {values[4]!r} : {fmt(levels_table(*values))}")
    channel_sets = [
        [(0, 255, 0, 255, 1.0), (0, 255, 255, 0, 1.0), (0, 255, 0, 255, 2.0), (30, 200, 0, 255, 1.0)],
        [(10, 240, 5, 250, 0.8), (0, 255, 0, 128, 1.0), (64, 192, 0, 255, 1.5), (0, 255, 40, 200, 0.5)],
    ]
    for channels in channel_sets:
        master = levels_table(*channels[0])
        tables = []
        for values in channels[1:]:
            table = levels_table(*values)
            tables += [table[master[v]] for v in range(256)]
        text = " ".join(f"{s[0]} {s[1]} {s[2]} {s[3]} {s[4]!r}" for s in channels)
        lines.append(f"channel {text} : {fmt(tables)}")
    records = [(180.0, 0.0, 0.0), (-180.0, 0.0, 0.0), (0.0, 100.0, 0.0), (0.0, -100.0, 0.0), (0.0, 0.0, 100.0),
               (0.0, 0.0, -100.0), (37.5, 20.0, -10.0), (-90.0, -35.0, 45.0), (179.9, 99.0, 99.0)]
    fixed = [0xFFFF0000, 0xFF808080, 0xFF00FF00, 0x80123456, 0x00FFFFFF, 0xFFFFFFFF, 0xFF000000]
    for record in records:
        pixels = fixed + [rng.randrange(1, 256) << 24 | rng.randrange(1 << 24) for _ in range(60)]
        for pixel in pixels:
            lines.append(f"hsl {record[0]!r} {record[1]!r} {record[2]!r} {pixel:08x} {hsl_adjust(pixel, *record):08x}")
    for n in (2, 3, 4, 5, 7, 16, 100, 255, 256):
        lines.append(f"posterize {n} : {fmt(posterize_table(n))}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
