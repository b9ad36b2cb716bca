"""One layer S at opacity o over a destination D, pixel by pixel, by the
preview's processor rule (the direct rule of direct_composite.py, which is
imported): a table of chosen (S, D) pairs at chosen opacities, and random
pairs. D is what a lone opaque-opacity bottom layer leaves: its own pixel,
or 0 where its alpha is 0.

Each output line: {"opacity": o, "source": [S...], "destination": [D...],
"out": [...]}, pixels as 0xAARRGGBB numbers.
"""
import json
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from direct_composite import composite  # noqa: E402

EDGES = [
    (0x00000000, 0x00000000), (0xFF102030, 0x00000000), (0x80102030, 0x00ABCDEF), (0x01FFFFFF, 0xFF000000),
    (0xFF000000, 0xFFFFFFFF), (0x80FF0000, 0x800000FF), (0x7F00FF00, 0xFF00FF00), (0x01000000, 0x01FFFFFF),
    (0xFEFFFFFF, 0x02000000), (0x00FFFFFF, 0x80808080), (0xC0123456, 0x40654321), (0xFF654321, 0x7F123456),
]


def main():
    rng = np.random.default_rng(532)
    for opacity in [0, 1, 2, 127, 128, 200, 254, 255]:
        pairs = EDGES + [(int(rng.integers(0, 1 << 32)), int(rng.integers(0, 1 << 32))) for _ in range(52)]
        source = np.array([s for s, _ in pairs], dtype=np.uint32)
        destination = np.array([d for _, d in pairs], dtype=np.uint32)
        layers = [{"opacity": 255, "visible": True, "pixels": destination},
                  {"opacity": opacity, "visible": True, "pixels": source}]
        out = composite(layers, len(pairs))
        print(json.dumps({"opacity": opacity, "source": [int(s) for s in source],
                          "destination": [int(d) for d in destination], "out": [int(v) for v in out]}))


main()
