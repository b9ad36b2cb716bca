#!/usr/bin/python3
"""The display composite of an opaque bottom layer, one affect-below
adjustment layer at full opacity over it, and a top layer whose pixels are
either clear or opaque, worked out with NumPy from the kernels' formulas:
levels (master then channel tables), curves (master then channel curves) and
hue/saturation/lightness, as the compositing library's own reference
(tests/plugins/compositing/adjustment_reference.py) writes them.

Arguments: the bottom plane's file, the top plane's file (width x height
little-endian 32-bit words each), the adjustment's kind ("levels",
"curves" or "hsl") and its values as JSON. Prints {"pixels": Base64 of the
composite's words}."""
import base64
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "plugins", "compositing"))
import adjustment_reference as kernels  # noqa: E402

bottom = np.fromfile(sys.argv[1], dtype="<u4")
top = np.fromfile(sys.argv[2], dtype="<u4")
kind, values = sys.argv[3], json.loads(sys.argv[4])


def levels_range(v):
    return kernels.levels_table(v.get("input_black", 0), v.get("input_white", 255), v.get("output_black", 0),
                                v.get("output_white", 255), float(v.get("gamma", 1.0)))


def curve(v):
    return kernels.curve_table(0 if v["interpolation"] == "linear" else 1,
                               [(p["input"], p["output"]) for p in v["points"]])


def channel_tables(master, channels):
    m = np.array(master, dtype=np.int64)
    return [np.array(c, dtype=np.int64)[m] for c in channels]


if kind == "levels":
    identity = {"input_black": 0, "input_white": 255, "gamma": 1.0, "output_black": 0, "output_white": 255}
    channels = values.get("channels", {})
    tables = channel_tables(levels_range(values),
                            [levels_range(channels.get(name, identity)) for name in ("red", "green", "blue")])
elif kind == "curves":
    tables = channel_tables(curve(values["master"]), [curve(values[name]) for name in ("red", "green", "blue")])

if kind == "hsl":
    adjusted = np.array([kernels.hsl_adjust(int(p), values["hue"], values["saturation"], values["lightness"])
                         for p in bottom], dtype=np.uint32)
else:
    r, g, b = (bottom >> 16) & 0xFF, (bottom >> 8) & 0xFF, bottom & 0xFF
    adjusted = ((bottom & 0xFF000000) | (tables[0][r].astype(np.uint32) << 16) |
                (tables[1][g].astype(np.uint32) << 8) | tables[2][b].astype(np.uint32)).astype(np.uint32)

shown = np.where((top >> 24) == 255, top, adjusted).astype("<u4")
print(json.dumps({"pixels": base64.b64encode(shown.tobytes()).decode()}))
