#!/usr/bin/python3
"""The selection overlay image, transcribed with NumPy from its
description, for planes made here from a seed. Prints one JSON object per
case: width, height, mode, scale, the plane's bytes and the image's RGBA
bytes as hex, and the image size. The scale is the screen pixels per plane
pixel (1 when not given): an outline has no more texels per side than the
screen has pixels there."""
import json
import sys

import numpy as np


def plane_of(width, height, seed):
    """Soft discs and hard rectangles over a clear plane."""
    rng = np.random.default_rng(seed)
    plane = np.zeros((height, width), dtype=np.float64)
    ys, xs = np.mgrid[0:height, 0:width]
    for _ in range(6):
        cx, cy = rng.uniform(0, width), rng.uniform(0, height)
        r = rng.uniform(0.05, 0.4) * min(width, height) + 1
        d = np.hypot(xs - cx, ys - cy) / r
        plane = np.maximum(plane, np.clip((1.2 - d) * 255 / 0.4, 0, 255))
    for _ in range(3):
        x0, y0 = rng.integers(0, width), rng.integers(0, height)
        plane[y0:y0 + rng.integers(1, height // 2 + 2), x0:x0 + rng.integers(1, width // 2 + 2)] = 255
    return np.floor(plane).astype(np.uint8)


def image_size(w, h):
    f = np.float32(min(np.float32(1024) / np.float32(max(w, h)), np.float32(1)))
    side = lambda n: max(int(np.floor(np.float32(n) * f + np.float32(0.5))), 1)
    return side(w), side(h)


def outline_size(w, h, scale):
    W, H = image_size(w, h)
    s = float(np.float32(scale))
    return (min(W, max(int(np.floor(w * s)), 1)), min(H, max(int(np.floor(h * s)), 1)))


def reduce(plane, W, H, mean):
    h, w = plane.shape
    if (W, H) == (w, h):
        return plane.copy(), plane.copy()
    cols = [k * w // W for k in range(W + 1)]
    rows = [r * h // H for r in range(H + 1)]
    value = np.zeros((H, W), dtype=np.uint8)
    maximum = np.zeros((H, W), dtype=np.uint8)
    p = plane.astype(np.int64)
    for r in range(H):
        band = p[rows[r]:rows[r + 1], :]
        s = np.add.reduceat(band.sum(axis=0), cols[:-1])
        lo = np.minimum.reduceat(band.min(axis=0), cols[:-1])
        hi = np.maximum.reduceat(band.max(axis=0), cols[:-1])
        n = (rows[r + 1] - rows[r]) * np.diff(cols)
        maximum[r] = hi
        value[r] = (s + n // 2) // n if mean else lo
    return value, maximum


def render(plane, mode, scale):
    h, w = plane.shape
    W, H = image_size(w, h) if mode == "overlay" else outline_size(w, h, scale)
    value, maximum = reduce(plane, W, H, mode == "overlay")
    largest = int(plane.max())
    out = np.zeros((H, W, 4), dtype=np.uint8)
    if mode == "overlay":
        a = (255 - value.astype(np.int64)) * 142 // 255
        for c, base in enumerate((244, 49, 85)):
            out[..., c] = np.where(a > 0, np.floor(base * a / 255 + 0.5), 0)
        out[..., 3] = a
        return out, W, H
    t = 128 if largest >= 128 else max((largest + 1) // 2, 1)
    below = maximum < t
    padded = np.pad(below, 1, constant_values=True)
    neighbour = padded[1:-1, :-2] | padded[1:-1, 2:] | padded[:-2, 1:-1] | padded[2:, 1:-1]
    marked = ~below & ((value < t) | neighbour)
    yy, xx = np.mgrid[0:H, 0:W]
    white = ((xx // 4 + yy // 4) % 2) == 0
    out[marked & white] = (255, 255, 255, 255)
    out[marked & ~white] = (0, 0, 0, 255)
    return out, W, H


for case in json.loads(sys.argv[1]):
    plane = plane_of(case["width"], case["height"], case["seed"])
    scale = case.get("scale", 1.0)
    image, W, H = render(plane, case["mode"], scale)
    print(json.dumps({"width": case["width"], "height": case["height"], "mode": case["mode"], "scale": scale,
                      "plane": plane.tobytes().hex(), "image_width": W, "image_height": H,
                      "rgba": image.tobytes().hex()}))
