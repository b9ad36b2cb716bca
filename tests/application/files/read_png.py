"""Reads one PNG file apart from the code under test: its chunk types in
order, the IHDR fields and the pHYs values (parsed here with struct), and
the pixels Pillow decodes, as the bytes blue, green, red, alpha of layer
words (Base64). Prints one JSON line."""
import base64
import io
import json
import struct
import sys
import zlib

from PIL import Image

data = open(sys.argv[1], "rb").read()
assert data[:8] == bytes([137, 80, 78, 71, 13, 10, 26, 10]), "no PNG signature"
chunks, at, ihdr, phys, crc_ok = [], 8, None, None, True
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
    crc_ok = crc_ok and crc == zlib.crc32(kind + body) & 0xFFFFFFFF
    chunks.append(kind.decode())
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        ihdr = {"width": width, "height": height, "depth": depth, "colour": colour, "interlace": interlace}
    if kind == b"pHYs":
        phys = list(struct.unpack(">IIB", body))
    at += 12 + length
image = Image.open(io.BytesIO(data))
image.load()
raw = image.convert("RGBA").tobytes()
words = bytearray(len(raw))
words[0::4], words[1::4], words[2::4], words[3::4] = raw[2::4], raw[1::4], raw[0::4], raw[3::4]
print(json.dumps({"chunks": chunks, "ihdr": ihdr, "phys": phys, "crc_ok": crc_ok, "mode": image.mode,
                  "pixels": base64.b64encode(bytes(words)).decode()}))
