"""Writes a transparent PNG of the given size whose pHYs chunk holds the
given pixels per metre on each axis, chunk by chunk with struct and zlib.

  density_png.py OUT WIDTH HEIGHT XPPU YPPU

Prints one JSON line {"ok": true}.
"""
import json
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


out, width, height, xppu, yppu = sys.argv[1], *(int(v) for v in sys.argv[2:6])
rows = b"".join(b"\x00" + bytes(4 * width) for _ in range(height))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
       chunk(b"pHYs", struct.pack(">IIB", xppu, yppu, 1)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
open(out, "wb").write(png)
print(json.dumps({"ok": True}))
