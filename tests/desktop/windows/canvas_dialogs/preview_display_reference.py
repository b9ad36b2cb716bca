"""The preview display composite, apart from the program, in NumPy: a
synthetic preview (alpha in the top byte, blue lowest) over a checkerboard
of 12-pixel cells, light (253, 253, 253) where the cells' column and row
have the same parity, darker (247, 245, 243 from the lowest byte up)
elsewhere; partly covered pixels mixed with rounding, then the lowest and
third-lowest bytes exchanged and the top byte set. One JSON line per canvas
size: the SHA-256 of the display pixels as little-endian words and a few of
them."""
import hashlib
import json

import numpy as np

SIZES = [(50, 37), (100, 100), (13, 1)]


def source(width, height):
    y, x = np.mgrid[0:height, 0:width].astype(np.uint64)
    m = np.uint64(255)
    b = (x * np.uint64(7) + y * np.uint64(3)) & m
    g = (x ^ y) & m
    r = (x * np.uint64(5) + np.uint64(11)) & m
    a = (x * np.uint64(9) + y * np.uint64(13)) & m
    # Every third column fully covered, every fourth row fully clear.
    a = np.where(x % np.uint64(3) == 0, m, a).astype(np.uint64)
    a = np.where(y % np.uint64(4) == 0, np.uint64(0), a).astype(np.uint64)
    return (a << np.uint64(24)) | (r << np.uint64(16)) | (g << np.uint64(8)) | b


def display(pixels):
    height, width = pixels.shape
    y, x = np.mgrid[0:height, 0:width].astype(np.uint64)
    dark = (((x // 12) ^ (y // 12)) & 1) == 1
    checker = [np.where(dark, 247, 253), np.where(dark, 245, 253), np.where(dark, 243, 253)]
    alpha = (pixels >> np.uint64(24)) & np.uint64(255)
    lanes = []
    for lane in range(3):
        s = (pixels >> np.uint64(8 * lane)) & np.uint64(255)
        c = checker[lane].astype(np.uint64)
        mixed = (s * alpha + c * (np.uint64(255) - alpha) + np.uint64(127)) // np.uint64(255)
        mixed = np.where(alpha == 255, s, mixed).astype(np.uint64)
        mixed = np.where(alpha == 0, c, mixed).astype(np.uint64)
        lanes.append(mixed)
    # Lowest byte blue, third-lowest red: exchanged.
    return (np.uint64(255) << np.uint64(24)) | (lanes[0] << np.uint64(16)) | (lanes[1] << np.uint64(8)) | lanes[2]


for width, height in SIZES:
    shown = display(source(width, height)).astype(np.uint32)
    samples = []
    for x, y in [(0, 0), (12, 0), (0, 12), (12, 12), (1, 1), (3, 5), (25, 13), (width - 1, height - 1)]:
        x, y = x % width, y % height
        samples.append([x, y, int(shown[y, x])])
    print(json.dumps({"width": width, "height": height,
                      "sha256": hashlib.sha256(shown.astype("<u4").tobytes()).hexdigest(),
                      "samples": samples}))
