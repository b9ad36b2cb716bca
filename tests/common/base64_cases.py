#!/usr/bin/python3
# Writes base64_cases.txt: random byte strings and their Base64 text from
# Python's own encoder, one "hex<TAB>base64" line each (empty fields allowed).
import base64
import pathlib
import random

generator = random.Random(20261231)
lengths = list(range(0, 49)) + [255, 256, 257, 1000, 4097]
lines = []
for length in lengths:
    data = bytes(generator.randrange(256) for _ in range(length))
    lines.append(data.hex() + "\t" + base64.b64encode(data).decode("ascii"))
# Bytes that hit the last alphabet entries and the high bit.
for data in (b"\xff\xff\xff", b"\xfb\xef\xbe", b"\xf8\x00", b"\x00"):
    lines.append(data.hex() + "\t" + base64.b64encode(data).decode("ascii"))
pathlib.Path(__file__).with_suffix(".txt").write_text("\n".join(lines) + "\n")
