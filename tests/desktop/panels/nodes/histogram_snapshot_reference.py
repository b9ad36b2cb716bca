#!/usr/bin/python3
"""Histogram counts of a canvas snapshot, computed apart from the program:
every pixel of the PNG counted (the canvas is small enough for an exact
histogram), transparent pixels only as sampled.

Argument: a file holding the snapshot's base64 PNG text. Prints one JSON
object: sampled_pixels, nontransparent_pixels, red, green, blue, rgb."""
import base64
import io
import json
import sys

import numpy as np
from PIL import Image

with open(sys.argv[1], "rb") as f:
    data = base64.b64decode(f.read())
pixels = np.asarray(Image.open(io.BytesIO(data)).convert("RGBA")).reshape(-1, 4).astype(np.int64)
visible = pixels[pixels[:, 3] != 0]
red = np.bincount(visible[:, 0], minlength=256)
green = np.bincount(visible[:, 1], minlength=256)
blue = np.bincount(visible[:, 2], minlength=256)
print(json.dumps({
    "sampled_pixels": int(pixels.shape[0]), "nontransparent_pixels": int(visible.shape[0]),
    "red": red.tolist(), "green": green.tolist(), "blue": blue.tolist(), "rgb": (red + green + blue).tolist(),
}))
