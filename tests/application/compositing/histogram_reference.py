#!/usr/bin/python3
"""Histogram counts of a plane of pixel words, written from the sampling
rule apart from the code: a grid of cell centres that fits the budget, read
row by row, transparent samples counted only as sampled.

Arguments: a file of width x height little-endian 32-bit words (alpha in
the top byte, then red, green, blue), the width, the height, the budget.
Prints one JSON object: grid_width, grid_height, sampled_pixels,
nontransparent_pixels, red, green, blue, rgb."""
import json
import math
import sys

import numpy as np

path, width, height, budget = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
words = np.fromfile(path, dtype="<u4").reshape(height, width)
if budget >= width * height:
    columns, rows = width, height
else:
    columns = min(max(math.floor(math.sqrt(width * budget / height)), 1), min(width, budget))
    rows = max(min(height, budget // columns), 1)
ys = (2 * np.arange(rows, dtype=np.uint64) + 1) * height // (2 * rows)
xs = (2 * np.arange(columns, dtype=np.uint64) + 1) * width // (2 * columns)
samples = words[ys[:, None], xs[None, :]].ravel()
visible = samples[(samples >> 24) != 0]
red = np.bincount((visible >> 16) & 0xFF, minlength=256)
green = np.bincount((visible >> 8) & 0xFF, minlength=256)
blue = np.bincount(visible & 0xFF, minlength=256)
print(json.dumps({
    "grid_width": columns, "grid_height": rows, "sampled_pixels": int(samples.size),
    "nontransparent_pixels": int(visible.size), "red": red.tolist(), "green": green.tolist(),
    "blue": blue.tolist(), "rgb": (red + green + blue).tolist(),
}))
