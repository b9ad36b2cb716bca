#!/usr/bin/python3
"""Random selection cases with their expected planes, written from
first principles: brute-force even-odd point-in-polygon, breadth-first flood fills and
brute-force colour matching, SciPy's exact Euclidean distance transform and
grey dilation, and box blurs from cumulative sums.

Prints one JSON object per line; the selection tests run it and compare.
Run: /usr/bin/python3 reference/selection.py
"""
import json
from collections import deque

import numpy as np
from scipy import ndimage

from encoding import hexbytes, hexwords

rng = np.random.default_rng(20240614)


def combine(mode, n, c):
    n = n.astype(np.int32)
    c = c.astype(np.int32)
    if mode == 0:
        return n
    if mode == 1:
        return np.maximum(n, c)
    if mode == 2:
        return np.maximum(c - n, 0)
    return np.minimum(n, c)


def random_current(w, h):
    if rng.random() < 0.25:
        return None
    plane = rng.integers(0, 256, (h, w))
    plane[rng.random((h, w)) < 0.4] = 0
    plane[rng.random((h, w)) < 0.3] = 255
    return plane


def f32(v):
    return float(np.float32(v))


# ------------------------------------------------------------- shapes

def inside_polygon(px, py, points):
    """Even-odd rule by counting the ring's crossings at or left of px."""
    inside = False
    n = len(points)
    for i in range(n):
        x0, y0 = points[i - 1]
        x1, y1 = points[i]
        if (py < y0) != (py < y1):
            if (py - y0) * (x1 - x0) / (y1 - y0) + x0 <= px:
                inside = not inside
    return inside


def shape_case(kind):
    w, h = int(rng.integers(8, 40)), int(rng.integers(8, 40))
    mode = int(rng.integers(0, 4))
    current = random_current(w, h)
    case = {"kernel": "shape", "width": w, "height": h, "kind": kind, "mode": mode,
            "x": 0.0, "y": 0.0, "w": 0.0, "h": 0.0, "points": []}
    value = np.zeros((h, w), np.int32)
    if kind in (0, 1):
        x, y = f32(rng.uniform(-10, w)), f32(rng.uniform(-10, h))
        sw, sh = f32(rng.uniform(0.5, w)), f32(rng.uniform(0.5, h))
        case.update(x=x, y=y, w=sw, h=sh)
        for row in range(h):
            for col in range(w):
                px, py = col + 0.5, row + 0.5
                if kind == 0:
                    hit = x <= px < x + sw and y <= py < y + sh
                else:
                    a, b = sw / 2, sh / 2
                    hit = ((px - x - a) / a) ** 2 + ((py - y - b) / b) ** 2 <= 1
                value[row, col] = 255 if hit else 0
    elif kind == 2:
        n = int(rng.integers(3, 30))
        points = [(f32(rng.uniform(-5, w + 5)), f32(rng.uniform(-5, h + 5))) for _ in range(n)]
        if rng.random() < 0.3:  # vertices on pixel centres and rows
            points = [(float(round(px)) + 0.5, float(round(py))) for px, py in points]
        case["points"] = [c for p in points for c in p]
        for row in range(h):
            for col in range(w):
                value[row, col] = 255 if inside_polygon(col + 0.5, row + 0.5, points) else 0
    elif kind == 3:
        value[:] = 255
    else:
        value = 255 - (current if current is not None else np.zeros((h, w), np.int32))
    base = current if current is not None else np.zeros((h, w), np.int32)
    case["current"] = None if current is None else hexbytes(current)
    case["expected"] = hexbytes(combine(mode, value, base))
    return case


# ------------------------------------------------------------- colours

def channels(p):
    return np.stack([(p >> s) & 0xFF for s in (16, 8, 0, 24)], axis=-1).astype(np.int32)


def normalized(pixels):
    return np.where((pixels >> 24) == 0, 0, pixels).astype(np.uint32)


def color_image(w, h):
    palette = rng.integers(0, 2 ** 32, 6, dtype=np.uint64).astype(np.uint32)
    palette[0] &= 0x00FFFFFF  # a transparent colour
    index = rng.integers(0, len(palette), (h // 3 + 1, w // 3 + 1))
    blocks = np.kron(index, np.ones((3, 3), np.int64))[:h, :w]
    pixels = palette[blocks].astype(np.int64)
    noise = rng.integers(-6, 7, (h, w, 4))
    noise[rng.random((h, w)) < 0.5] = 0
    ch = np.clip(channels(pixels.astype(np.uint32)) + noise, 0, 255)
    out = (ch[..., 3] << 24) | (ch[..., 0] << 16) | (ch[..., 1] << 8) | ch[..., 2]
    out = out.astype(np.uint32)
    transparent = rng.random((h, w)) < 0.05
    out[transparent] = rng.integers(0, 2 ** 24, int(transparent.sum()), dtype=np.uint64).astype(np.uint32)
    return out


def flood(accept, starts, shape):
    h, w = shape
    filled = np.zeros(shape, bool)
    queue = deque()
    for s in starts:
        if accept[s] and not filled[s]:
            filled[s] = True
            queue.append(s)
        while queue:
            r, c = queue.popleft()
            for nr, nc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
                if 0 <= nr < h and 0 <= nc < w and accept[nr, nc] and not filled[nr, nc]:
                    filled[nr, nc] = True
                    queue.append((nr, nc))
    return filled


def color_case(kind):
    w, h = int(rng.integers(6, 48)), int(rng.integers(6, 48))
    pixels = color_image(w, h)
    norm = channels(normalized(pixels))
    tolerance = int(rng.choice([0, 0, 3, 8, 20, 60]))
    case = {"kernel": "color", "width": w, "height": h, "pixels": hexwords(pixels), "kind": kind,
            "tolerance": tolerance, "x": 0, "y": 0, "contiguous": 0}
    if kind == 0:
        mode = int(rng.integers(0, 4))
        current = random_current(w, h)
        x, y = int(rng.integers(0, w)), int(rng.integers(0, h))
        contiguous = int(rng.integers(0, 2))
        match = np.max(np.abs(norm - norm[y, x]), axis=-1) <= tolerance
        value = flood(match, [(y, x)], (h, w)) if contiguous else match
        value = np.where(value, 255, 0)
        base = current if current is not None else np.zeros((h, w), np.int32)
        result = combine(mode, value, base)
        case.update(x=x, y=y, contiguous=contiguous)
    else:
        mode = 1
        current = np.zeros((h, w), np.int32)
        for _ in range(int(rng.integers(1, 4))):
            r, c = int(rng.integers(0, h)), int(rng.integers(0, w))
            current[r:r + int(rng.integers(1, 4)), c:c + int(rng.integers(1, 4))] = int(rng.integers(1, 256))
        selected = current != 0
        colours = np.unique(normalized(pixels)[selected])
        set_ch = channels(colours)
        similar = np.zeros((h, w), bool)
        for r in range(h):
            for c in range(w):
                similar[r, c] = bool(np.any(np.max(np.abs(set_ch - norm[r, c]), axis=-1) <= tolerance))
        if kind == 1:
            starts = [tuple(p) for p in np.argwhere(selected)]
            value = flood(similar, starts, (h, w))
        else:
            value = similar
        result = np.where(selected, current, np.where(value, 255, 0))
    case["mode"] = mode
    case["current"] = None if current is None else hexbytes(current)
    case["expected"] = hexbytes(result)
    return case


# ------------------------------------------------------------- edges

def disk(r):
    d = np.arange(-r, r + 1)
    return (d[:, None] ** 2 + d[None, :] ** 2) <= r * r


def box_pass(v, k, zero):
    n = 2 * k + 1
    for axis in (1, 0):
        pad = [(0, 0), (0, 0)]
        pad[axis] = (k, k)
        padded = np.pad(v, pad, mode="constant" if zero else "edge")
        c = np.cumsum(padded, axis=axis, dtype=np.int64)
        c = np.concatenate([np.zeros_like(np.take(c, [0], axis=axis)), c], axis=axis)
        size = v.shape[axis]
        sums = np.take(c, np.arange(n, n + size), axis=axis) - np.take(c, np.arange(0, size), axis=axis)
        v = (sums + k) // n
    return v


def grey_plane(w, h):
    """A grey plane of one of the kinds whose disk maxima differ most: noise,
    smoothed noise, feathered shapes, ramps with cliffs, sparse peaks."""
    family = int(rng.integers(0, 5))
    if family == 0:
        return rng.integers(0, 256, (h, w)).astype(np.int64)
    if family == 1:
        return ndimage.uniform_filter(rng.integers(0, 256, (h, w)).astype(np.int64), 3)
    if family == 2:
        a = np.zeros((h, w), np.int64)
        for _ in range(int(rng.integers(1, 5))):
            r0, c0 = int(rng.integers(0, h)), int(rng.integers(0, w))
            a[r0:r0 + int(rng.integers(1, h)), c0:c0 + int(rng.integers(1, w))] = 255
        for _ in range(int(rng.integers(1, 3))):
            a = ndimage.uniform_filter(a, int(rng.integers(3, 12)), mode="nearest")
        return a
    if family == 3:
        rows, cols = np.mgrid[0:h, 0:w]
        slope_x, slope_y = rng.uniform(-9, 9), rng.uniform(-9, 9)
        return np.floor(rows * slope_y + cols * slope_x + rng.uniform(0, 256)).astype(np.int64) % 256
    a = np.zeros((h, w), np.int64)
    peaks = rng.random((h, w)) < 0.02
    a[peaks] = rng.integers(1, 256, int(peaks.sum()))
    return a


def edges_expected(a, kind, r, zero, binary):
    """The plane after expand (0), contract (1), feather (2) or smooth (3)."""
    if kind in (0, 1) and binary:
        if kind == 0:
            d = ndimage.distance_transform_edt(a != 255)
            return np.where(np.rint(d * d) <= r * r, 255, 0)
        feature = a == 255
        if zero:
            feature = np.pad(feature, 1, constant_values=False)
        d = ndimage.distance_transform_edt(feature)
        if zero:
            d = d[1:-1, 1:-1]
        return np.where(np.rint(d * d) > r * r, 255, 0)
    if kind in (0, 1):
        fp = disk(r)
        mode = "constant" if zero else "nearest"
        if kind == 0:
            return ndimage.grey_dilation(a, footprint=fp, mode=mode, cval=0)
        return 255 - ndimage.grey_dilation(255 - a, footprint=fp, mode=mode, cval=255)
    v = a * 256
    for k in (r - 1, r - 1, r):
        if k > 0:
            v = box_pass(v, k, zero)
    return np.where(v >= 32768, 255, 0) if kind == 3 else (v + 128) >> 8


def edges_case(kind, binary):
    w, h = int(rng.integers(4, 64)), int(rng.integers(4, 64))
    r = int(rng.choice([1, 1, 2, 3, 5, 8, 17, 40]))
    if not binary and kind in (0, 1) and rng.random() < 0.3:
        # Radii up to the limit, on planes small enough for the footprint.
        w, h = int(rng.integers(1, 24)), int(rng.integers(1, 24))
        r = int(rng.choice([23, 60, 100, 256]))
    edge = int(rng.integers(0, 2))
    if binary:
        a = np.zeros((h, w), np.int64)
        for _ in range(int(rng.integers(1, 6))):
            r0, c0 = int(rng.integers(0, h)), int(rng.integers(0, w))
            a[r0:r0 + int(rng.integers(1, h)), c0:c0 + int(rng.integers(1, w))] = 255
        a[rng.random((h, w)) < 0.03] ^= 255
    else:
        a = grey_plane(w, h)
    if np.all(a == a.flat[0]) or (not binary and np.all((a == 0) | (a == 255))):
        a[0, 0] = 255 - a[0, 0] if binary else (a[0, 0] + 1) % 256 or 1
    result = edges_expected(a, kind, r, edge == 1, binary)
    return {"kernel": "edges", "width": w, "height": h, "plane": hexbytes(a), "kind": kind, "radius": r,
            "edge": edge, "expected": hexbytes(result)}


# ------------------------------------------------------------- alpha, mix

def alpha_case():
    w, h = int(rng.integers(1, 30)), int(rng.integers(1, 30))
    count = int(rng.integers(1, 17))
    mode = int(rng.integers(0, 4))
    sources = [rng.integers(0, 2 ** 32, (h, w), dtype=np.uint64).astype(np.uint32) for _ in range(count)]
    current = random_current(w, h)
    a = np.max(np.stack([s >> 24 for s in sources]), axis=0).astype(np.int32)
    base = current if current is not None else np.zeros((h, w), np.int32)
    return {"kernel": "alpha", "width": w, "height": h, "sources": [hexwords(s) for s in sources],
            "mode": mode, "current": None if current is None else hexbytes(current),
            "expected": hexbytes(combine(mode, a, base))}


def mix_case():
    mw, mh = int(rng.integers(4, 40)), int(rng.integers(4, 40))
    mask = rng.integers(0, 256, (mh, mw))
    mask[rng.random((mh, mw)) < 0.2] = 0
    mask[rng.random((mh, mw)) < 0.2] = 255
    w, h = int(rng.integers(1, mw + 1)), int(rng.integers(1, mh + 1))
    x, y = int(rng.integers(0, mw - w + 1)), int(rng.integers(0, mh - h + 1))
    base = rng.integers(0, 2 ** 32, (h, w), dtype=np.uint64).astype(np.uint32)
    out = rng.integers(0, 2 ** 32, (h, w), dtype=np.uint64).astype(np.uint32)
    base[rng.random((h, w)) < 0.1] &= 0x00FFFFFF
    out[rng.random((h, w)) < 0.1] &= 0x00FFFFFF
    result = np.zeros((h, w), np.uint32)
    for i in range(h):
        for j in range(w):
            m = int(mask[y + i, x + j])
            b, o = int(base[i, j]), int(out[i, j])
            if m == 0:
                result[i, j] = b
                continue
            if m == 255:
                result[i, j] = o
                continue
            wb, wo = (255 - m) * (b >> 24), m * (o >> 24)
            s = wb + wo
            if s == 0:
                result[i, j] = b
                continue
            word = ((s + 127) // 255) << 24
            for shift in (0, 8, 16):
                c = (s // 2 + wo * ((o >> shift) & 255) + wb * ((b >> shift) & 255)) // s
                word |= min(c, 255) << shift
            result[i, j] = word
    return {"kernel": "mix", "width": mw, "height": mh, "mask": hexbytes(mask), "x": x, "y": y, "w": w, "h": h,
            "base": hexwords(base), "out": hexwords(out), "expected": hexwords(result)}


if __name__ == "__main__":
    cases = []
    for kind in (0, 1, 2, 2, 2, 3, 4):
        for _ in range(6):
            cases.append(shape_case(kind))
    for kind in (0, 0, 1, 2):
        for _ in range(10):
            cases.append(color_case(kind))
    for kind in range(4):
        for binary in (True, False):
            for _ in range(24 if kind < 2 and not binary else 8):
                cases.append(edges_case(kind, binary))
    for _ in range(20):
        cases.append(alpha_case())
        cases.append(mix_case())
    for c in cases:
        print(json.dumps(c, sort_keys=True))
