#!/usr/bin/python3
"""The 272-byte curve request the compositor prepares a table from, packed
with struct from its layout: version 1, size 272, the point count, the
interpolation (0 linear, 1 smooth), then 32 (input, output) pairs, all
unsigned 32-bit little-endian, unused pairs zero. Prints one JSON object a
line: the case name, the bytes in hex and their SHA-256."""

import hashlib
import json
import struct

CASES = [
    ("default smooth", 1, [(0, 0), (255, 255)]),
    ("linear three points", 0, [(0, 0), (64, 96), (255, 255)]),
]

for name, interpolation, points in CASES:
    pairs = list(points) + [(0, 0)] * (32 - len(points))
    flat = [value for pair in pairs for value in pair]
    data = struct.pack("<4I64I", 1, 272, len(points), interpolation, *flat)
    assert len(data) == 272
    print(json.dumps({"name": name, "hex": data.hex(), "sha256": hashlib.sha256(data).hexdigest()}))
