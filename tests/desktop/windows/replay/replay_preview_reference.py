"""The replay window's preview, apart from the program, in NumPy: a
synthetic recording of 64x64 tiles (every fifth tile uniform, edge tiles
clipped) reduced by nearest pixel to at most 1024 on the longer side and
premultiplied with rounding. One JSON line per canvas size: the output size,
the SHA-256 of its RGBA bytes and a few of its pixels."""
import hashlib
import json

import numpy as np

TILE = 64
SIZES = [(4096, 1024), (1000, 130), (3000, 700), (64, 1), (1, 2000)]


def canvas(width, height):
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    columns = (width + TILE - 1) // TILE
    tile = (y // TILE) * columns + x // TILE
    lx = x % TILE
    ly = y % TILE
    r = (lx * 7 + ly * 3 + tile) & 255
    g = (lx ^ ly) & 255
    b = (tile * 13) & 255
    a = (lx + 2 * ly + tile) & 255
    uniform = tile % 5 == 0
    r = np.where(uniform, (tile * 31) & 255, r)
    g = np.where(uniform, (tile * 17) & 255, g)
    b = np.where(uniform, (tile * 5) & 255, b)
    a = np.where(uniform, (tile * 11 + 3) & 255, a)
    return np.stack([r, g, b, a], axis=-1)


def preview(image):
    height, width = image.shape[:2]
    longer = max(width, height)
    if longer <= 1024:
        out_w, out_h = max(1, width), max(1, height)
    else:
        out_w = max(1, width * 1024 // longer)
        out_h = max(1, height * 1024 // longer)
    xs = np.arange(out_w) * width // out_w
    ys = np.arange(out_h) * height // out_h
    picked = image[ys][:, xs]
    alpha = picked[..., 3:4]
    rgb = (picked[..., :3] * alpha + 127) // 255
    return np.concatenate([rgb, alpha], axis=-1).astype(np.uint8), out_w, out_h


for width, height in SIZES:
    out, out_w, out_h = preview(canvas(width, height))
    samples = []
    for x, y in [(0, 0), (out_w - 1, out_h - 1), (out_w // 2, out_h // 3), (out_w // 3, out_h - 1)]:
        samples.append([x, y] + [int(v) for v in out[y, x]])
    print(json.dumps({"width": width, "height": height, "out_width": out_w, "out_height": out_h,
                      "sha256": hashlib.sha256(out.tobytes()).hexdigest(), "samples": samples}))
