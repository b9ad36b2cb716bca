"""Session clipboard digests, computed with hashlib from the format alone.

The digest is SHA-256 over the 27 ASCII bytes "TaVeLu session clipboard v1",
then width, height, origin x, origin y, source width and source height as
little-endian u32, then every pixel word as a little-endian u32. Pixel word
i of a case is (i * 2654435761 + seed * 40503) mod 2^32; the seed "zero"
gives all zero words (a blank canvas).

Arguments: cases "width,height,x,y,source_width,source_height,seed" (seed
"zero" for zero pixels). One JSON object a line: the case and its sha256.
"""
import hashlib
import json
import struct
import sys

PREFIX = b"TaVeLu session clipboard v1"


def pixels(count, seed):
    if seed == "zero":
        return bytes(4 * count)
    seed = int(seed)
    words = ((i * 2654435761 + seed * 40503) % 2**32 for i in range(count))
    return b"".join(struct.pack("<I", w) for w in words)


def main():
    for case in sys.argv[1:]:
        w, h, x, y, sw, sh, seed = case.split(",")
        w, h, x, y, sw, sh = map(int, (w, h, x, y, sw, sh))
        data = PREFIX + struct.pack("<6I", w, h, x, y, sw, sh) + pixels(w * h, seed)
        print(json.dumps({"case": case, "sha256": hashlib.sha256(data).hexdigest()}))


if __name__ == "__main__":
    main()
