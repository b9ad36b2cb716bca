#!/usr/bin/python3
"""Random cases of the liquify field with expected results from outside the
library: the grid, pushes and apply in NumPy and Python floats (IEEE
doubles), displacements kept as float32, pixels by the samplers' integer
rules.

Each case is a field, a few pushes of one to four samples (repeats, zero
strength, zero movement among them), the grid and the push result after
each push, then RGBA8 and A8 apply, nearest and bilinear, into a window.
The last cases are wider and mostly opaque, with more pushes, as painted
layers are: the sampler's vector loops take those.
Prints one JSON object per line; the liquify tests run it and compare.
Run: /usr/bin/python3 reference/liquify.py
"""
import json
import math

import numpy as np

from encoding import hexbytes, hexwords
from sampling import sample_rgba

rng = np.random.default_rng(5107)
f32 = np.float32


class Field:
    def __init__(self, width, height, cell):
        self.w, self.h, self.cell = width, height, cell
        self.cols = -(-width // cell) + 1
        self.rows = -(-height // cell) + 1
        self.d = np.zeros((self.rows, self.cols, 2), np.float32)

    def position(self, gx, gy):
        return min(self.cell * gx, self.w), min(self.cell * gy, self.h)

    def sample(self, x, y):
        if not (math.isfinite(x) and math.isfinite(y)) or x < 0 or y < 0 or x > self.w or y > self.h:
            return 0.0, 0.0
        c = self.cell
        gx = min(math.floor(x / c), self.cols - 2)
        gy = min(math.floor(y / c), self.rows - 2)
        x0, x1 = min(c * gx, self.w), min(c * (gx + 1), self.w)
        y0, y1 = min(c * gy, self.h), min(c * (gy + 1), self.h)
        fx, fy = (x - x0) / (x1 - x0), (y - y0) / (y1 - y0)
        d = self.d
        out = []
        for k in (0, 1):
            out.append((1 - fx) * (1 - fy) * float(d[gy, gx, k]) + fx * (1 - fy) * float(d[gy, gx + 1, k]) +
                       (1 - fx) * fy * float(d[gy + 1, gx, k]) + fx * fy * float(d[gy + 1, gx + 1, k]))
        return out[0], out[1]

    def push(self, samples):
        """samples: tuples of six float32 values. Returns the 18 words of the
        result; the field is unchanged when it returns None (a failure)."""
        kept = []
        for s in samples:
            if s not in kept:
                kept.append(s)
        rects = []
        for x, y, dx, dy, r, strength in kept:
            x, y, dx, dy, r, strength = map(float, (x, y, dx, dy, r, strength))
            if strength == 0 or (dx == 0 and dy == 0):
                rects.append(None)
                continue
            x0, y0 = max(x - r, 0.0), max(y - r, 0.0)
            x1, y1 = min(x + r, float(self.w)), min(y + r, float(self.h))
            if x0 > x1 or y0 > y1:
                rects.append(None)
                continue
            c = self.cell
            rects.append((math.floor(x0 / c), min(math.ceil(x1 / c) + 1, self.cols),
                          math.floor(y0 / c), min(math.ceil(y1 / c) + 1, self.rows)))
        seen = set()
        changes = []
        for rect in rects:
            if rect is None:
                continue
            c0, c1, r0, r1 = rect
            for gy in range(r0, r1):
                for gx in range(c0, c1):
                    if (gx, gy) in seen:
                        continue
                    seen.add((gx, gy))
                    px, py = self.position(gx, gy)
                    S = 0.0
                    Wx = Wy = 0.0
                    for x, y, dx, dy, r, strength in kept:
                        x, y, dx, dy, r, strength = map(float, (x, y, dx, dy, r, strength))
                        d2 = (px - x) ** 2 + (py - y) ** 2
                        m = strength * max(0.0, 1 - d2 / (r * r)) ** 2
                        S += m
                        Wx += m * dx
                        Wy += m * dy
                    if Wx == 0 and Wy == 0:
                        continue
                    vx, vy = Wx / max(S, 1.0), Wy / max(S, 1.0)
                    sx, sy = self.sample(px - vx, py - vy)
                    nx, ny = sx - vx, sy - vy
                    if not (math.isfinite(nx) and math.isfinite(ny)) or abs(nx) > 4194304 or abs(ny) > 4194304:
                        return None
                    new = (f32(nx), f32(ny))
                    if new[0] != self.d[gy, gx, 0] or new[1] != self.d[gy, gx, 1]:
                        changes.append((gx, gy, new))
        for gx, gy, new in changes:
            self.d[gy, gx] = new
        words = [0] * 18
        if changes:
            n = 0
            c = self.cell
            for rect in rects:
                if rect is None:
                    continue
                c0, c1, r0, r1 = rect
                x, y = min(c * max(c0 - 1, 0), self.w), min(c * max(r0 - 1, 0), self.h)
                right, bottom = min(c * (c1 + 1), self.w), min(c * (r1 + 1), self.h)
                words[4 * n:4 * n + 4] = [x, y, right - x, bottom - y]
                n += 1
            words[16] = n
        return words


def rgba_sample(src, sampling, sx, sy):
    h, w = src.shape

    def tap(x, y):
        return int(src[y, x]) if 0 <= x < w and 0 <= y < h else 0

    return sample_rgba(tap, (sx, sy), sampling)


def apply(field, src, plane, fill, window):
    """RGBA nearest and bilinear, A8 nearest and bilinear over the window."""
    wx, wy, ww, wh = window
    out = {k: np.zeros((wh, ww), np.int64) for k in ("rgba0", "rgba1", "a80", "a81")}

    def a8(x, y):
        if not (0 <= x < field.w and 0 <= y < field.h):
            return 255
        return fill if plane is None else int(plane[y, x])

    for i in range(wh):
        for j in range(ww):
            px, py = wx + j, wy + i
            dx, dy = field.sample(px + 0.5, py + 0.5)
            for sampling in (0, 1):
                if dx == 0 and dy == 0:
                    out["rgba%d" % sampling][i, j] = src[py, px]
                    out["a8%d" % sampling][i, j] = a8(px, py)
                    continue
                out["rgba%d" % sampling][i, j] = rgba_sample(src, sampling, px + 0.5 + dx, py + 0.5 + dy)
                if sampling == 0:
                    out["a80"][i, j] = a8(math.floor(px + 0.5 + dx), math.floor(py + 0.5 + dy))
                    continue
                t, u = px + dx, py + dy
                ft, fu = math.floor(t), math.floor(u)
                fx, fy = math.floor((t - ft) * 65536 + 0.5), math.floor((u - fu) * 65536 + 0.5)
                total = ((65536 - fx) * (65536 - fy) * a8(ft, fu) + fx * (65536 - fy) * a8(ft + 1, fu) +
                         (65536 - fx) * fy * a8(ft, fu + 1) + fx * fy * a8(ft + 1, fu + 1))
                out["a81"][i, j] = (total + 2 ** 31) >> 32
    return {"rgba_nearest": hexwords(out["rgba0"]), "rgba_bilinear": hexwords(out["rgba1"]),
            "a8_nearest": hexbytes(out["a80"]), "a8_bilinear": hexbytes(out["a81"])}


def random_sample(field):
    cell = field.cell
    x = f32(rng.uniform(-10, field.w + 10))
    y = f32(rng.uniform(-10, field.h + 10))
    r = f32(rng.uniform(cell, max(cell, 1) + 25))
    length = rng.uniform(0, float(r)) * (0.0 if rng.random() < 0.1 else 1.0)
    angle = rng.uniform(-math.pi, math.pi)
    dx, dy = f32(length * math.cos(angle)), f32(length * math.sin(angle))
    while math.hypot(float(dx), float(dy)) > float(r):  # stay within the radius after rounding
        dx, dy = f32(float(dx) * 0.999), f32(float(dy) * 0.999)
    strength = f32(rng.choice([0.0, 1.0, rng.uniform(0, 1), rng.uniform(0, 1)]))
    return (x, y, dx, dy, r, strength)


def case(wide=False):
    if wide:
        w, h = int(rng.integers(200, 560)), int(rng.integers(8, 24))
        cell = int(rng.choice([1, 4, 7, 16]))
    else:
        w, h = int(rng.integers(20, 70)), int(rng.integers(15, 50))
        cell = int(rng.choice([1, 2, 3, 5, 8, 12]))
    field = Field(w, h, cell)
    pushes = []
    for _ in range(int(rng.integers(6, 14) if wide else rng.integers(1, 6))):
        samples = [random_sample(field) for _ in range(int(rng.integers(1, 5)))]
        if len(samples) > 1 and rng.random() < 0.3:
            samples[-1] = samples[0]
        words = field.push(samples)
        assert words is not None
        pushes.append({"samples": [[float(v) for v in s] for s in samples], "result": words,
                       "grid": field.d.astype("<f4").tobytes().hex()})
    rgba = rng.integers(0, 256, (h, w, 4))
    if wide:
        rgba[..., 3][rng.random((h, w)) < 0.97] = 255
    else:
        rgba[..., 3][rng.random((h, w)) < 0.3] = 0
        rgba[..., 3][rng.random((h, w)) < 0.4] = 255
    src = (rgba[..., 3].astype(np.uint32) << 24) | (rgba[..., 0].astype(np.uint32) << 16) | \
          (rgba[..., 1].astype(np.uint32) << 8) | rgba[..., 2].astype(np.uint32)
    plane, fill = (None, int(rng.integers(0, 256))) if rng.random() < 0.3 else (rng.integers(0, 256, (h, w)), 0)
    ww, wh = (w - int(rng.integers(0, 9)), h) if wide else (int(rng.integers(1, w + 1)), int(rng.integers(1, h + 1)))
    window = [int(rng.integers(0, w - ww + 1)), int(rng.integers(0, h - wh + 1)), ww, wh]
    c = {"width": w, "height": h, "cell": cell, "pushes": pushes, "source": hexwords(src),
         "plane": None if plane is None else hexbytes(plane), "fill": fill, "window": window}
    c.update(apply(field, src, plane, fill, window))
    return c


for n in range(48):
    print(json.dumps(case(wide=n >= 40), sort_keys=True))
