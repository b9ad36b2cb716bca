#!/usr/bin/python3
"""Linear and radial gradients with pad, repeat and reflect, laid normally or
alpha locked, written from their rules in NumPy single precision (integer
compositing exact, halves rounded away from zero).

Prints one case per line: {"width", "height", "alpha_locked", "input",
"pixels", "expected"}, the pixels as 32-bit words A<<24 | R<<16 | G<<8 | B.
"""
import json
import math
import random

import numpy as np

f32 = np.float32


def round_away(x):
    x = f32(x)
    t = np.trunc(x)
    rest = f32(x - t)
    if rest >= f32(0.5):
        return t + f32(1)
    if rest <= f32(-0.5):
        return t - f32(1)
    return t


def parse_color(text, opacity):
    digits = int(text[1:], 16)
    if len(text) == 7:
        rgb, alpha = digits, f32(255)
    else:
        rgb, alpha = digits >> 8, f32(digits & 255)
    return (int(round_away(f32(opacity) * alpha)) << 24) | rgb


def channel(word, shift):
    return (word >> shift) & 255


def spread_position(u, spread):
    if spread == "pad":
        return min(max(u, f32(0)), f32(1))
    if spread == "repeat":
        r = np.fmod(u, f32(1))
        return f32(r + f32(1)) if r < 0 else r
    r = np.fmod(u, f32(2))
    if r < 0:
        r = f32(r + f32(2))
    return f32(f32(2) - r) if r > 1 else r


def normal(p, color, k):
    ap = p >> 24
    j = (255 - k) * ap
    out = k + (j + 127) // 255
    if out == 0:
        return p
    result = out << 24
    for shift in (16, 8, 0):
        value = (k * 255 * channel(color, shift) + j * channel(p, shift) + out * 127) // (out * 255)
        result |= min(value, 255) << shift
    return result


def locked(p, color, k):
    if p >> 24 == 0:
        return p
    result = p & 0xFF000000
    for shift in (16, 8, 0):
        result |= min((k * channel(color, shift) + (255 - k) * channel(p, shift) + 127) // 255, 255) << shift
    return result


def gradient(pixels, width, height, args, alpha_locked):
    opacity = args.get("opacity", 1)
    start = parse_color(args["start_color"], opacity)
    end = parse_color(args["end_color"], opacity)
    if args.get("reverse") is True:
        start, end = end, start
    x0, y0, x1, y1 = (f32(args[k]) for k in ("x0", "y0", "x1", "y1"))
    dx, dy = f32(x1 - x0), f32(y1 - y0)
    squared = f32(f32(dx * dx) + f32(dy * dy))
    floor = f32(f32(0.001) * f32(0.001))
    squared = max(squared, floor)
    radial = args.get("kind") == "radial"
    spread = args.get("spread", "pad")
    sa, ea = start >> 24, end >> 24
    start_p = [f32(channel(start, s) * sa) for s in (16, 8, 0)]
    span_p = [f32(channel(end, s) * ea - channel(start, s) * sa) for s in (16, 8, 0)]
    out = []
    for index, p in enumerate(pixels):
        x, y = index % width, index // width
        qx = f32(f32(f32(x) + f32(0.5)) - x0)
        qy = f32(f32(f32(y) + f32(0.5)) - y0)
        if radial:
            u = np.sqrt(f32(f32(f32(qx * qx) + f32(qy * qy)) / squared))
        else:
            u = f32(f32(f32(qx * dx) + f32(qy * dy)) / squared)
        u = spread_position(u, spread)
        a = f32(f32(u * f32(ea - sa)) + f32(sa))
        if a <= 0:
            color, k = 0, 0
        else:
            k = int(round_away(a))
            color = 0
            for i, shift in enumerate((16, 8, 0)):
                value = f32(f32(f32(u * span_p[i]) + start_p[i]) / a)
                color |= int(round_away(min(max(value, f32(0)), f32(255)))) << shift
        out.append(locked(p, color, k) if alpha_locked else normal(p, color, k))
    return out


def random_color(rng):
    if rng.random() < 0.5:
        return "#%06X" % rng.getrandbits(24)
    return "#%08x" % rng.choice([rng.getrandbits(32), rng.getrandbits(24) << 8, (rng.getrandbits(24) << 8) | 255])


def main():
    rng = random.Random(3801)
    for case in range(60):
        width, height = rng.randint(1, 29), rng.randint(1, 23)
        pixels = []
        for _ in range(width * height):
            kind = rng.random()
            pixels.append(0 if kind < 0.3 else (rng.getrandbits(24) | 0xFF000000 if kind < 0.6 else rng.getrandbits(32)))
        def coordinate(size):
            return rng.choice([rng.uniform(-size, 2 * size), float(rng.randint(-3, size + 3)),
                               rng.randint(-3, size + 3) + 0.5])
        args = {"x0": coordinate(width), "y0": coordinate(height), "x1": coordinate(width), "y1": coordinate(height),
                "start_color": random_color(rng), "end_color": random_color(rng)}
        if math.hypot(args["x1"] - args["x0"], args["y1"] - args["y0"]) < 0.01:
            args["x1"] += 1
        if rng.random() < 0.5:
            args["opacity"] = rng.choice([0.5, 0.25, rng.random(), 1])
        if rng.random() < 0.6:
            args["kind"] = rng.choice(["linear", "radial"])
        if rng.random() < 0.8:
            args["spread"] = rng.choice(["pad", "repeat", "reflect"])
        if rng.random() < 0.3:
            args["reverse"] = True
        alpha_locked = rng.random() < 0.25
        print(json.dumps({"width": width, "height": height, "alpha_locked": alpha_locked, "input": args,
                          "pixels": pixels, "expected": gradient(pixels, width, height, args, alpha_locked)}))


main()
