#!/usr/bin/python3
"""The colour wheel's image, transcribed with NumPy from its description:
a hue ring of coverage k around a saturation/value square, over the panel's
background. Prints one JSON object per case: side, hue, background and the
RGBA bytes as hex, row by row."""
import json
import sys

import numpy as np


def hsv_to_rgb(h, s, v):
    """Channels 0..1; h, s, v are arrays of one shape."""
    h6 = np.mod(h, 1.0) * 6.0
    sector = np.clip(np.floor(h6), 0, 5).astype(np.int64)
    c = v * s
    x = c * (1.0 - np.abs(np.mod(h6, 2.0) - 1.0))
    m = v - c
    zero = np.zeros_like(c)
    table = [(c, x, zero), (x, c, zero), (zero, c, x), (zero, x, c), (x, zero, c), (c, zero, x)]
    r = np.choose(sector, [t[0] for t in table]) + m
    g = np.choose(sector, [t[1] for t in table]) + m
    b = np.choose(sector, [t[2] for t in table]) + m
    return np.stack([r, g, b], axis=-1)


def round_half_up(values):
    # Every value here is at least 0: halves go up.
    return np.floor(values + 0.5)


def wheel(side, hue, background):
    radius = side / 2.0
    q = int(np.floor((side / 2.0 - 20.0) * 1.4142135))
    o = (side - q) // 2
    ys, xs = np.mgrid[0:side, 0:side].astype(np.float64)
    dx = xs + 0.5 - radius
    dy = ys + 0.5 - radius
    d = np.sqrt(dx * dx + dy * dy)
    k = np.minimum(np.clip(radius - 2.0 + 0.75 - d, 0.0, 1.0), np.clip(d - (radius - 2.0) + 14.75, 0.0, 1.0))
    ring_hue = np.arctan2(dy, dx) / (2.0 * np.pi)
    ring_hue = np.where(ring_hue < 0, ring_hue + 1.0, ring_hue)
    ring = np.clip(hsv_to_rgb(ring_hue, np.ones_like(d), np.ones_like(d)), 0.0, 1.0) * 255.0
    bg = np.array(background, dtype=np.float64)
    mixed = round_half_up((1.0 - k)[..., None] * bg + k[..., None] * ring)

    sat = (xs - o) / (q - 1)
    val = 1.0 - (ys - o) / (q - 1)
    square = round_half_up(np.clip(hsv_to_rgb(np.full_like(d, hue), sat, val), 0.0, 1.0) * 255.0)
    inside = (xs >= o) & (xs < o + q) & (ys >= o) & (ys < o + q)

    out = np.broadcast_to(bg, (side, side, 3)).copy()
    out = np.where(inside[..., None], square, out)
    out = np.where((k > 0)[..., None], mixed, out)
    rgba = np.concatenate([out, np.full((side, side, 1), 255.0)], axis=-1)
    return np.clip(rgba, 0, 255).astype(np.uint8)


def main():
    cases = json.loads(sys.argv[1])
    for case in cases:
        image = wheel(case["side"], np.float64(np.float32(case["hue"])), case["background"])
        print(json.dumps({"side": case["side"], "hue": case["hue"], "background": case["background"],
                          "pixels": image.tobytes().hex()}))


if __name__ == "__main__":
    main()
