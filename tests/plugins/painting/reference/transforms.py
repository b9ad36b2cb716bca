#!/usr/bin/python3
"""Random cases of the transform kernels with expected results from outside
the library: Pillow's affine transform (nearest and bilinear) on opaque
images and A8 planes, where the two agree by construction (positions clear
of pixel edges for nearest, every tap inside the image for bilinear, within
one level for Pillow's own rounding); resampling by the exact rational
rules, pixel by pixel in Python integers; quarter turns and flips from
NumPy's rot90 and flips; trim boxes from NumPy masks; moves, reframes,
A8 quarter turns, transfers and content bounds by clipped placement in
NumPy; A8 affine and projective sampling and the selected-pixels mode in
plain Python integers.

Prints one JSON object per line; the transform tests run it and compare.
Run: /usr/bin/python3 reference/transforms.py
"""
import json
import math

import numpy as np
from PIL import Image

from encoding import hexbytes, hexwords
from sampling import bilinear_weights, sample_rgba

rng = np.random.default_rng(51109)


def words(rgba):
    rgba = rgba.astype(np.uint32)
    return (rgba[..., 3] << 24) | (rgba[..., 0] << 16) | (rgba[..., 1] << 8) | rgba[..., 2]


def random_matrix(w, h):
    angle = rng.uniform(-math.pi, math.pi)
    sx, sy = rng.uniform(0.5, 2.0), rng.uniform(0.5, 2.0)
    shear = rng.uniform(-0.3, 0.3)
    ca, sa = math.cos(angle), math.sin(angle)
    a, b = ca * sx, -sa * sy + shear
    d, e = sa * sx, ca * sy
    # keep the image centre near the canvas centre
    cx, cy = w / 2, h / 2
    c = cx - (a * cx + b * cy) + rng.uniform(-3, 3)
    f = cy - (d * cx + e * cy) + rng.uniform(-3, 3)
    return [a, b, c, d, e, f]


def inverse(m):
    a, b, c, d, e, f = m
    det = a * e - b * d
    return [e / det, -b / det, (b * f - e * c) / det, -d / det, a / det, (d * c - f * a) / det]


def projective_inverse(m):
    """The adjugate over the determinant (cofactors along the first row), as
    inv[row][column]."""
    c00 = m[4] * m[8] - m[5] * m[7]
    c01 = m[3] * m[8] - m[5] * m[6]
    c02 = m[3] * m[7] - m[4] * m[6]
    det = m[0] * c00 - m[1] * c01 + m[2] * c02
    adj = [[c00, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4]],
           [-c01, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5]],
           [c02, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]]]
    return [[v / det for v in row] for row in adj]


def projective_matrix(w, h):
    a = random_matrix(w, h)
    return [a[0], a[1], a[2], a[3], a[4], a[5], rng.uniform(-0.05, 0.05), rng.uniform(-0.05, 0.05),
            rng.uniform(0.8, 1.2)]


def mapper(m):
    """The destination-to-source map of an affine (6) or projective (9)
    matrix, in the kernels' order of IEEE operations; None where the
    position is invalid."""
    if len(m) == 6:
        ia, ib, ic, id_, ie, if_ = inverse(m)
        return lambda X, Y: (ia * X + ib * Y + ic, id_ * X + ie * Y + if_)
    inv = projective_inverse(m)

    def project(X, Y):
        q = inv[2][0] * X + inv[2][1] * Y + inv[2][2]
        if not (1e-12 <= q <= 1e6):
            return None
        r = 1.0 / q
        return ((inv[0][0] * X + inv[0][1] * Y + inv[0][2]) * r, (inv[1][0] * X + inv[1][1] * Y + inv[1][2]) * r)
    return project


def sampled(src, m, sampling, sample=sample_rgba, outside=0):
    """src through matrix m by the sampling rules, onto a plane of its size;
    sample is sample_rgba for words, sample_a8 for levels."""
    h, w = src.shape
    to_source = mapper(m)

    def read(x, y):
        return int(src[y, x]) if 0 <= x < w and 0 <= y < h else outside

    out = np.zeros((h, w), np.int64)
    for i in range(h):
        for j in range(w):
            out[i, j] = sample(read, to_source(j + 0.5, i + 0.5), sampling)
    return out


def sample_a8(read, pos, sampling):
    """A destination level by the sampling rules; read(x, y) reads a level."""
    if pos is None:
        return 0
    if sampling == 0:
        return read(math.floor(pos[0]), math.floor(pos[1]))
    return (sum(wt * read(x, y) for (x, y), wt in bilinear_weights(*pos)[4]) + 2 ** 31) >> 32


def pillow_case(kind, sampling):
    w, h = int(rng.integers(8, 40)), int(rng.integers(8, 40))
    m = random_matrix(w, h)
    to_source = mapper(m)
    check = np.zeros((h, w), np.uint8)
    for i in range(h):
        for j in range(w):
            sx, sy = to_source(j + 0.5, i + 0.5)
            if sampling == 0:
                ok = 0 <= sx < w and 0 <= sy < h
                ok = ok and min(sx % 1, 1 - sx % 1) > 1e-3 and min(sy % 1, 1 - sy % 1) > 1e-3
            else:
                u, v = sx - 0.5, sy - 0.5
                ok = 0 <= math.floor(u) and math.floor(u) + 1 < w and 0 <= math.floor(v) and math.floor(v) + 1 < h
            check[i, j] = 1 if ok else 0
    resample = Image.NEAREST if sampling == 0 else Image.BILINEAR
    data = tuple(inverse(m))
    if kind == "rgba":
        rgba = rng.integers(0, 256, (h, w, 4), dtype=np.uint8)
        rgba[..., 3] = 255
        out = np.array(Image.fromarray(rgba, "RGBA").transform((w, h), Image.AFFINE, data, resample))
        source, expected = hexwords(words(rgba)), hexwords(words(out))
    else:
        plane = rng.integers(0, 256, (h, w), dtype=np.uint8)
        out = np.array(Image.fromarray(plane, "L").transform((w, h), Image.AFFINE, data, resample))
        source, expected = hexbytes(plane), hexbytes(out)
    return {"kernel": "pillow", "kind": kind, "sampling": sampling, "width": w, "height": h, "matrix": m,
            "source": source, "expected": expected, "check": hexbytes(check)}


def rules_case(sampling, opaque=False):
    """Translucent pixels, every pixel compared: the sampling rules in Python
    integers on the same f64 positions (Python floats are IEEE doubles and
    the map is evaluated in the same order). Opaque cases are wider, mostly
    opaque with a few translucent pixels, so long runs of opaque taps occur."""
    if opaque:
        w, h = int(rng.integers(20, 90)), int(rng.integers(8, 40))
    else:
        w, h = int(rng.integers(4, 30)), int(rng.integers(4, 30))
    m = random_matrix(w, h)
    if rng.random() < 0.3:
        m[2] += rng.uniform(-2 * w, 2 * w)  # much of the image off the canvas
    rgba = rng.integers(0, 256, (h, w, 4))
    if opaque:
        rgba[..., 3] = 255
        rgba[..., 3][rng.random((h, w)) < 0.02] = rng.integers(0, 255)
        if rng.random() < 0.3:
            rgba[...] = 255  # every sum at its largest
    else:
        rgba[..., 3][rng.random((h, w)) < 0.3] = 0
        rgba[..., 3][rng.random((h, w)) < 0.3] = 255
    src = words(rgba)
    out = sampled(src, m, sampling)
    return {"kernel": "rules", "sampling": sampling, "width": w, "height": h, "matrix": m,
            "source": hexwords(src), "expected": hexwords(out)}


# ------------------------------------------------------------- resampling

def nearest_index(s, d, i):
    return min(s * (2 * i + 1) // (2 * d), s - 1)


def linear_taps(s, d, i):
    t = (2 * i + 1) * s - d
    g = t // (2 * d)  # Python floors
    f = t - 2 * d * g
    clamp = lambda k: min(max(k, 0), s - 1)
    return [(clamp(g), 2 * d - f), (clamp(g + 1), f)], 2 * d


def area_taps(s, d, i):
    if d >= s:
        return linear_taps(s, d, i)
    taps = []
    lo, hi = s * i, s * (i + 1)  # in units of 1/d source pixel
    for k in range(s):
        share = min(hi, d * (k + 1)) - max(lo, d * k)
        if share > 0:
            taps.append((k, share))
    return taps, s


def resample_case(kind, method):
    sw, sh = int(rng.integers(1, 24)), int(rng.integers(1, 24))
    dw, dh = int(rng.integers(1, 24)), int(rng.integers(1, 24))
    if rng.random() < 0.2:
        dw, dh = sw, sh
    if kind == "rgba":
        rgba = rng.integers(0, 256, (sh, sw, 4))
        rgba[..., 3][rng.random((sh, sw)) < 0.3] = 0
        rgba[..., 3][rng.random((sh, sw)) < 0.3] = 255
        src = words(rgba)
    else:
        src = rng.integers(0, 256, (sh, sw))
    out = np.zeros((dh, dw), np.int64)
    taps = linear_taps if method == 1 else area_taps
    for i in range(dh):
        for j in range(dw):
            if (sw, sh) == (dw, dh):
                out[i, j] = src[i, j]
                continue
            if method == 0:
                out[i, j] = src[nearest_index(sh, dh, i), nearest_index(sw, dw, j)]
                continue
            xt, xs = taps(sw, dw, j)
            yt, ys = taps(sh, dh, i)
            U = xs * ys
            if kind == "a8":
                total = sum(wx * wy * int(src[y, x]) for y, wy in yt for x, wx in xt)
                out[i, j] = (total + U // 2) // U
                continue
            A = 0
            C = [0, 0, 0]
            for y, wy in yt:
                for x, wx in xt:
                    p = int(src[y, x])
                    wa = wx * wy * (p >> 24)
                    A += wa
                    for n, shift in enumerate((16, 8, 0)):
                        C[n] += wa * ((p >> shift) & 255)
            if A + U // 2 < U:
                out[i, j] = 0
                continue
            word = ((A + U // 2) // U) << 24
            for n, shift in enumerate((16, 8, 0)):
                word |= ((C[n] + A // 2) // A) << shift
            out[i, j] = word
    enc = hexwords if kind == "rgba" else hexbytes
    return {"kernel": "resample", "kind": kind, "method": method, "sw": sw, "sh": sh, "dw": dw, "dh": dh,
            "source": enc(src), "expected": enc(out)}


def large_resample_case(method, shape):
    """Larger planes than resample_case, with the taps of each axis listed
    once: downscales by whole and broken factors, upscales, and planes of
    one full side (4096) where every sum is at its largest."""
    if shape == "square":
        sw, sh = int(rng.integers(40, 160)), int(rng.integers(40, 160))
        if rng.random() < 0.75:
            dw, dh = int(rng.integers(1, sw)), int(rng.integers(1, sh))
            if rng.random() < 0.4:
                f = int(rng.integers(2, 5))
                dw, dh = max(sw // f, 1), max(sh // f, 1)
        else:
            dw, dh = int(rng.integers(sw + 1, 2 * sw)), int(rng.integers(sh + 1, 2 * sh))
    elif shape == "wide":
        sw, sh, dw, dh = 4096, int(rng.integers(1, 4)), int(rng.integers(1, 6)), int(rng.integers(1, 3))
    else:  # tall: many source rows per destination row, or one row upscaled to a full side
        if method == 1 and rng.random() < 0.5:
            sw, sh, dw, dh = int(rng.integers(1, 4)), 2, int(rng.integers(1, 6)), 4096
        else:
            sw, sh, dw, dh = int(rng.integers(1, 4)), 4096, int(rng.integers(1, 3)), int(rng.integers(1, 6))
    rgba = rng.integers(0, 256, (sh, sw, 4))
    if rng.random() < 0.5:
        rgba[..., 3] = 255
    else:
        rgba[..., 3][rng.random((sh, sw)) < 0.3] = 0
        rgba[..., 3][rng.random((sh, sw)) < 0.3] = 255
    if shape != "square" and rng.random() < 0.5:
        rgba[...] = 255
    src = words(rgba)
    taps = linear_taps if method == 1 else area_taps
    if method == 2 and (dw < sw):
        xtaps = [taps(sw, dw, j) for j in range(dw)] if sw < 400 else None
    else:
        xtaps = [taps(sw, dw, j) for j in range(dw)]
    if xtaps is None:  # area taps of a wide axis, without the quadratic search
        xtaps = []
        for j in range(dw):
            lo, hi = sw * j, sw * (j + 1)
            xtaps.append(([(k, min(hi, dw * (k + 1)) - max(lo, dw * k)) for k in range(lo // dw, (hi - 1) // dw + 1)], sw))
    if method == 2 and dh < sh and sh >= 400:
        ytaps = []
        for i in range(dh):
            lo, hi = sh * i, sh * (i + 1)
            ytaps.append(([(k, min(hi, dh * (k + 1)) - max(lo, dh * k)) for k in range(lo // dh, (hi - 1) // dh + 1)], sh))
    else:
        ytaps = [taps(sh, dh, i) for i in range(dh)]
    A_ = (src >> 24).astype(object)
    C_ = [((src >> shift) & 255).astype(object) * A_ for shift in (16, 8, 0)]
    out = np.zeros((dh, dw), np.int64)
    for i in range(dh):
        yt, ys = ytaps[i]
        for j in range(dw):
            xt, xs = xtaps[j]
            U = xs * ys
            A = 0
            C = [0, 0, 0]
            for y, wy in yt:
                for x, wx in xt:
                    w = wx * wy
                    A += w * A_[y, x]
                    for n in range(3):
                        C[n] += w * C_[n][y, x]
            if A + U // 2 < U:
                continue
            word = ((A + U // 2) // U) << 24
            for n, shift in enumerate((16, 8, 0)):
                word |= ((C[n] + A // 2) // A) << shift
            out[i, j] = word
    return {"kernel": "resample", "kind": "rgba", "method": method, "sw": sw, "sh": sh, "dw": dw, "dh": dh,
            "source": hexwords(src), "expected": hexwords(out)}


# ------------------------------------------------------------- geometry, trim

def geometry_case(kind):
    sw, sh = int(rng.integers(1, 70)), int(rng.integers(1, 70))
    op = int(rng.integers(0, 5))
    src = rng.integers(0, 2 ** 32, (sh, sw), dtype=np.uint64) if kind == "rgba" else rng.integers(0, 256, (sh, sw))
    turned = [np.rot90(src, -1), np.rot90(src, 1), np.rot90(src, 2), np.fliplr(src), np.flipud(src)][op]
    nh, nw = turned.shape
    if rng.random() < 0.5:
        dw, dh, dx, dy = nw, nh, 0, 0
    else:
        dw, dh = int(rng.integers(1, 80)), int(rng.integers(1, 80))
        dx, dy = int(rng.integers(-40, 40)), int(rng.integers(-40, 40))
    fill = 0
    out = np.full((dh, dw), fill, np.int64)
    for y in range(nh):
        for x in range(nw):
            if 0 <= x + dx < dw and 0 <= y + dy < dh:
                out[y + dy, x + dx] = turned[y, x]
    enc = hexwords if kind == "rgba" else hexbytes
    return {"kernel": "geometry", "kind": kind, "op": op, "dx": dx, "dy": dy, "sw": sw, "sh": sh, "dw": dw,
            "dh": dh, "source": enc(src), "expected": enc(out)}


def trim_case():
    w, h = int(rng.integers(1, 40)), int(rng.integers(1, 40))
    kind = int(rng.integers(0, 3))
    threshold = int(rng.choice([0, 0, 5, 40, 254, 255]))
    sides = int(rng.integers(1, 16))
    background = int(rng.integers(0, 2 ** 32))
    px = np.full((h, w), background, np.uint64)
    for _ in range(int(rng.integers(0, 4))):
        y0, x0 = int(rng.integers(0, h)), int(rng.integers(0, w))
        px[y0:y0 + int(rng.integers(1, 6)), x0:x0 + int(rng.integers(1, 6))] = int(rng.integers(0, 2 ** 32))
    px = px.astype(np.uint32)
    ch = np.stack([(px >> s) & 255 for s in (0, 8, 16, 24)], -1).astype(np.int64)
    if kind == 0:
        content = ch[..., 3] > threshold
    else:
        ref = ch[0, 0] if kind == 1 else ch[h - 1, w - 1]
        content = ((ch[..., 3] > 0) | (ref[3] > 0)) & (np.max(np.abs(ch - ref), -1) > threshold)
    if not content.any():
        rect = [0, 0, 0, 0]
    else:
        rows, cols = np.nonzero(content.any(1))[0], np.nonzero(content.any(0))[0]
        top, bottom, left, right = rows[0], rows[-1], cols[0], cols[-1]
        x = left if sides & 8 else 0
        y = top if sides & 1 else 0
        rect = [int(x), int(y), int((right + 1 if sides & 2 else w) - x), int((bottom + 1 if sides & 4 else h) - y)]
    return {"kernel": "trim", "kind": kind, "threshold": threshold, "sides": sides, "width": w, "height": h,
            "source": hexwords(px), "expected": rect}


# ------------------------------------------------------------- moves, A8 sampler, transfer, projective

def place(plane, dx, dy, out):
    """Lays plane at (dx, dy) on out, clipped."""
    h, w = plane.shape
    H, W = out.shape
    for y in range(h):
        for x in range(w):
            if 0 <= x + dx < W and 0 <= y + dy < H:
                out[y + dy, x + dx] = plane[y, x]
    return out


def lift(p, s):
    """Word p with its alpha weighted by the selection level s; nothing below
    half a level."""
    e = (p >> 24) * s
    return 0 if e < 128 else (p & 0xFFFFFF) | (((e + 127) // 255) << 24)


def over_rule(t, p):
    at, ap = t >> 24, p >> 24
    if at == 0:
        return p
    ao = at + ((255 - at) * ap + 127) // 255
    word = ao << 24
    for shift in (0, 8, 16):
        c = (at * ((t >> shift) & 255) * 255 + (255 - at) * ap * ((p >> shift) & 255) + ao * 127) // (ao * 255)
        word |= min(c, 255) << shift
    return word


def move_case(kind):
    w, h = int(rng.integers(1, 30)), int(rng.integers(1, 30))
    dx, dy = int(rng.integers(-35, 35)), int(rng.integers(-35, 35))
    mode = 0
    selection = None
    if kind == "a8":
        src = rng.integers(0, 256, (h, w))
        out = place(src, dx, dy, np.zeros((h, w), np.int64))
    else:
        rgba = rng.integers(0, 256, (h, w, 4))
        rgba[..., 3][rng.random((h, w)) < 0.3] = 255
        src = words(rgba)
        if rng.random() < 0.5:
            out = place(src, dx, dy, np.zeros((h, w), np.int64))
        else:
            mode = 1
            selection = rng.integers(0, 256, (h, w))
            selection[rng.random((h, w)) < 0.4] = 0
            selection[rng.random((h, w)) < 0.3] = 255
            out = np.zeros((h, w), np.int64)
            for i in range(h):
                for j in range(w):
                    p, s = int(src[i, j]), int(selection[i, j])
                    if s != 0:
                        p = lift(p, 255 - s)
                    fy, fx = i - dy, j - dx
                    if (dx, dy) != (0, 0) and 0 <= fx < w and 0 <= fy < h and selection[fy, fx] != 0:
                        p = over_rule(lift(int(src[fy, fx]), int(selection[fy, fx])), p)
                    out[i, j] = p
            if (dx, dy) == (0, 0):
                out = src.copy()
    enc = hexwords if kind == "rgba" else hexbytes
    return {"kernel": "move", "kind": kind, "mode": mode, "dx": dx, "dy": dy, "width": w, "height": h,
            "source": enc(src), "selection": None if selection is None else hexbytes(selection),
            "expected": enc(out)}


def a8_sampler_case(op_kind):
    w, h = int(rng.integers(1, 25)), int(rng.integers(1, 25))
    uniform = rng.random() < 0.3
    value = int(rng.integers(0, 256))
    src = np.full((h, w), value) if uniform else rng.integers(0, 256, (h, w))
    fill = int(rng.integers(0, 256))
    dx, dy = int(rng.integers(-30, 30)), int(rng.integers(-30, 30))
    case = {"kernel": "a8_sampler", "op_kind": op_kind, "width": w, "height": h, "uniform": uniform,
            "value": value if uniform else 0, "source": None if uniform else hexbytes(src), "fill": fill,
            "dx": dx, "dy": dy, "op": 0, "sampling": 0, "matrix": [1, 0, 0, 0, 1, 0], "background": 0}
    if op_kind == "reframe":
        dw, dh = int(rng.integers(1, 30)), int(rng.integers(1, 30))
        out = place(src, dx, dy, np.full((dh, dw), fill))
    elif op_kind == "geometry":
        op = int(rng.integers(0, 5))
        turned = [np.rot90(src, -1), np.rot90(src, 1), np.rot90(src, 2), np.fliplr(src), np.flipud(src)][op]
        if rng.random() < 0.4:
            dx = dy = 0
            dh, dw = turned.shape
        else:
            dw, dh = int(rng.integers(1, 30)), int(rng.integers(1, 30))
        out = place(turned, dx, dy, np.full((dh, dw), fill))
        case.update(op=op, dx=dx, dy=dy)
    elif op_kind == "affine":
        m = random_matrix(w, h)
        sampling = int(rng.integers(0, 2))
        out = sampled(src, m, sampling, sample_a8, fill)
        case.update(matrix=m, sampling=sampling)
    else:  # bounds
        background = int(rng.integers(0, 256))
        if not uniform:
            src = np.full((h, w), background)
            for _ in range(int(rng.integers(0, 3))):
                y0, x0 = int(rng.integers(0, h)), int(rng.integers(0, w))
                src[y0:y0 + 3, x0:x0 + 4] = int(rng.integers(0, 256))
            case["source"] = hexbytes(src)
        differ = src != background
        if not differ.any():
            rect = [0, 0, 0, 0]
        else:
            rows, cols = np.nonzero(differ.any(1))[0], np.nonzero(differ.any(0))[0]
            rect = [int(cols[0]), int(rows[0]), int(cols[-1] + 1 - cols[0]), int(rows[-1] + 1 - rows[0])]
        case.update(background=background, expected=rect)
        return case
    case.update(dw=int(out.shape[1]), dh=int(out.shape[0]), expected=hexbytes(out))
    return case


def transfer_case():
    sw, sh = int(rng.integers(1, 25)), int(rng.integers(1, 25))
    rgba = rng.integers(0, 256, (sh, sw, 4))
    src = words(rgba)
    if rng.random() < 0.5:
        dw, dh = int(rng.integers(1, sw + 1)), int(rng.integers(1, sh + 1))
        x, y = int(rng.integers(0, sw - dw + 1)), int(rng.integers(0, sh - dh + 1))
        selection = None
        if rng.random() < 0.6:
            selection = rng.integers(0, 256, (sh, sw))
            selection[rng.random((sh, sw)) < 0.3] = 0
        out = np.zeros((dh, dw), np.int64)
        for i in range(dh):
            for j in range(dw):
                p = int(src[y + i, x + j])
                if selection is None:
                    out[i, j] = p
                else:
                    s = int(selection[y + i, x + j])
                    out[i, j] = 0 if s == 0 else (p & 0xFFFFFF) | ((((p >> 24) * s + 127) // 255) << 24)
        mode, before = 0, np.zeros((dh, dw), np.int64)
    else:
        dw, dh = int(rng.integers(1, 30)), int(rng.integers(1, 30))
        x, y = int(rng.integers(-30, 30)), int(rng.integers(-30, 30))
        before = rng.integers(0, 2 ** 32, (dh, dw), dtype=np.uint64).astype(np.int64)
        out = place(src.astype(np.int64), x, y, before.copy())
        mode, selection = 1, None
    return {"kernel": "transfer", "mode": mode, "x": x, "y": y, "sw": sw, "sh": sh, "dw": dw, "dh": dh,
            "source": hexwords(src), "selection": None if selection is None else hexbytes(selection),
            "before": hexwords(before), "expected": hexwords(out)}


def projective_case():
    """The sampling rules through a 3 x 3 matrix with perspective, in Python
    floats (IEEE doubles) evaluated in the kernel's order."""
    w, h = int(rng.integers(4, 25)), int(rng.integers(4, 25))
    m = projective_matrix(w, h)
    sampling = int(rng.integers(0, 2))
    rgba = rng.integers(0, 256, (h, w, 4))
    rgba[..., 3][rng.random((h, w)) < 0.3] = 255
    src = words(rgba)
    out = sampled(src, m, sampling)
    return {"kernel": "projective", "sampling": sampling, "width": w, "height": h, "matrix": m,
            "source": hexwords(src), "expected": hexwords(out)}


def selected_case(projective, sampling):
    """The selected-pixels mode: taps lifted by the selection, laid over the
    source with its selected part removed."""
    w, h = int(rng.integers(4, 40)), int(rng.integers(4, 30))
    m = projective_matrix(w, h) if projective else random_matrix(w, h)
    rgba = rng.integers(0, 256, (h, w, 4))
    rgba[..., 3][rng.random((h, w)) < 0.2] = 0
    rgba[..., 3][rng.random((h, w)) < 0.5] = 255
    src = words(rgba)
    sel = rng.integers(0, 256, (h, w))
    sel[rng.random((h, w)) < 0.3] = 0
    sel[rng.random((h, w)) < 0.3] = 255
    if rng.random() < 0.5:  # a selected rectangle, the common shape
        sel[:] = 0
        y0, x0 = int(rng.integers(0, h)), int(rng.integers(0, w))
        sel[y0:y0 + int(rng.integers(1, h)), x0:x0 + int(rng.integers(1, w))] = 255
    to_source = mapper(m)

    def lifted(x, y):
        return lift(int(src[y, x]), int(sel[y, x])) if 0 <= x < w and 0 <= y < h else 0

    out = np.zeros((h, w), np.int64)
    for i in range(h):
        for j in range(w):
            t = sample_rgba(lifted, to_source(j + 0.5, i + 0.5), sampling)
            p, s = int(src[i, j]), int(sel[i, j])
            if s != 0:
                p = lift(p, 255 - s)
            out[i, j] = over_rule(t, p)
    return {"kernel": "selected", "projective": projective, "sampling": sampling, "width": w, "height": h,
            "matrix": m, "source": hexwords(src), "selection": hexbytes(sel), "expected": hexwords(out)}


def projective_a8_case(sampling):
    w, h = int(rng.integers(4, 40)), int(rng.integers(4, 30))
    m = projective_matrix(w, h)
    plane = rng.integers(0, 256, (h, w))
    out = sampled(plane, m, sampling, sample_a8)
    return {"kernel": "projective_a8", "sampling": sampling, "width": w, "height": h, "matrix": m,
            "source": hexbytes(plane), "expected": hexbytes(out)}


cases = []
for kind in ("rgba", "a8"):
    for sampling in (0, 1):
        for _ in range(12):
            cases.append(pillow_case(kind, sampling))
for sampling in (0, 1):
    for _ in range(15):
        cases.append(rules_case(sampling))
for kind in ("rgba", "a8"):
    for method in (0, 1, 2):
        for _ in range(25):
            cases.append(resample_case(kind, method))
    for _ in range(25):
        cases.append(geometry_case(kind))
for _ in range(60):
    cases.append(trim_case())
for kind in ("rgba", "a8"):
    for _ in range(20):
        cases.append(move_case(kind))
for op_kind in ("reframe", "geometry", "affine", "bounds"):
    for _ in range(15):
        cases.append(a8_sampler_case(op_kind))
for _ in range(20):
    cases.append(transfer_case())
for _ in range(15):
    cases.append(projective_case())
for _ in range(10):
    cases.append(rules_case(1, opaque=True))
for method in (1, 2):
    for shape, count in (("square", 8), ("wide", 3), ("tall", 3)):
        for _ in range(count):
            cases.append(large_resample_case(method, shape))
for projective in (False, True):
    for sampling in (0, 1):
        for _ in range(8):
            cases.append(selected_case(projective, sampling))
for sampling in (0, 1):
    for _ in range(8):
        cases.append(projective_a8_case(sampling))
for c in cases:
    print(json.dumps(c, sort_keys=True))
