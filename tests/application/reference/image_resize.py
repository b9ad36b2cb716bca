"""Image resize written apart from the code under test, straight from the
rules of the nearest, bilinear and area methods: integer tap tables per
axis, alpha-weighted colour for rasters, rounding by integer division.

  image_resize.py JOBS

JOBS is a JSON file: a list of {"method", "sw", "sh", "dw", "dh", "kind",
"in", "out"}, method nearest, bilinear or area, kind rgba (little-endian
32-bit words, alpha in the top byte) or a8 (bytes). Each job reads sw x sh
samples from "in" and writes dw x dh samples to "out". Prints one JSON line
{"ok": true, "jobs": N}.
"""
import json
import sys

import numpy as np


def nearest_index(s, d):
    i = np.arange(d, dtype=np.int64)
    return np.minimum(s * (2 * i + 1) // (2 * d), s - 1)


def linear_weights(s, d):
    """Two taps per destination index, weights 2d - f and f (sum 2d)."""
    w = np.zeros((d, s), dtype=np.int64)
    for i in range(d):
        t = (2 * i + 1) * s - d
        g = t // (2 * d)  # floor division, also for negative t
        f = t - 2 * d * g
        a = min(max(g, 0), s - 1)
        b = min(max(g + 1, 0), s - 1)
        w[i, a] += 2 * d - f
        w[i, b] += f
    return w


def area_weights(s, d):
    """Downscaling: the covered footprint in units of 1/d (sum s); else linear."""
    if d >= s:
        return linear_weights(s, d)
    w = np.zeros((d, s), dtype=np.int64)
    for i in range(d):
        a = s * i // d
        b = (s * (i + 1) - 1) // d
        if a == b:
            w[i, a] = s
            continue
        w[i, a] = min(d * (a + 1), s * (i + 1)) - s * i
        w[i, b] = s * (i + 1) - d * b
        for k in range(a + 1, b):
            w[i, k] = d
    return w


def resample(method, plane, dw, dh, rgba):
    sh, sw = plane.shape
    if (sw, sh) == (dw, dh):
        return plane.copy()
    if method == "nearest":
        return plane[nearest_index(sh, dh)][:, nearest_index(sw, dw)]
    weights = linear_weights if method == "bilinear" else area_weights
    wx, wy = weights(sw, dw), weights(sh, dh)
    total = int(wx.sum(axis=1)[0]) * int(wy.sum(axis=1)[0])

    def weigh(values):
        return wy @ values.astype(np.int64) @ wx.T

    if not rgba:
        return ((weigh(plane) + total // 2) // total).astype(np.uint8)
    alpha = (plane >> 24) & 0xFF
    w_alpha = weigh(alpha)
    out_alpha = (w_alpha + total // 2) // total
    safe = np.where(w_alpha == 0, 1, w_alpha)
    out = out_alpha.astype(np.uint64) << np.uint64(24)
    for shift in (16, 8, 0):
        channel = (plane >> shift) & 0xFF
        value = (weigh(alpha * channel) + w_alpha // 2) // safe
        out |= value.astype(np.uint64) << np.uint64(shift)
    # A pixel whose weighted alpha rounds to nothing is transparent black.
    out[w_alpha + total // 2 < total] = 0
    return out.astype(np.uint32)


def main():
    jobs = json.load(open(sys.argv[1]))
    for job in jobs:
        rgba = job["kind"] == "rgba"
        dtype = np.dtype("<u4") if rgba else np.uint8
        plane = np.fromfile(job["in"], dtype=dtype).astype(np.uint64 if rgba else np.int64)
        plane = plane.reshape(job["sh"], job["sw"])
        out = resample(job["method"], plane, job["dw"], job["dh"], rgba)
        out.astype(np.dtype("<u4") if rgba else np.uint8).tofile(job["out"])
    print(json.dumps({"ok": True, "jobs": len(jobs)}))


main()
