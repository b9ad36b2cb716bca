"""Pillow's side of the console program's image tests.

  pillow_pixels.py write FILE   writes a 53 x 41 opaque RGB picture as PNG
  pillow_pixels.py same A B     prints {"same": ...}: whether Pillow decodes
                                both files to the same RGBA pixels and size
"""
import json
import sys

from PIL import Image

if sys.argv[1] == "write":
    image = Image.new("RGB", (53, 41))
    image.putdata([((x * 5) % 256, (y * 7) % 256, (x * y) % 256) for y in range(41) for x in range(53)])
    image.save(sys.argv[2])
    print(json.dumps({"written": sys.argv[2]}))
else:
    a, b = (Image.open(path).convert("RGBA") for path in sys.argv[2:4])
    print(json.dumps({"same": a.size == b.size and a.tobytes() == b.tobytes()}))
