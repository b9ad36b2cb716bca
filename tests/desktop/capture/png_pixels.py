"""Reads a PNG written by the screenshot writer, apart from the program:
Pillow's decoding of its pixels, and the chunk types as the file lists them.
Prints one JSON line."""
import json
import struct
import sys

from PIL import Image

path = sys.argv[1]
with open(path, "rb") as f:
    data = f.read()
chunks = []
offset = 8
while offset < len(data):
    (length,) = struct.unpack(">I", data[offset : offset + 4])
    chunks.append(data[offset + 4 : offset + 8].decode("ascii"))
    offset += 12 + length
header = data[16:29]
width, height, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", header)
with Image.open(path) as image:
    image.load()
    print(json.dumps({
        "signature": data[:8] == b"\x89PNG\r\n\x1a\n",
        "mode": image.mode,
        "width": width,
        "height": height,
        "depth": depth,
        "colour": colour,
        "interlace": interlace,
        "chunks": sorted(set(chunks)),
        "first": chunks[0],
        "last": chunks[-1],
        "pixels": image.tobytes().hex(),
    }))
