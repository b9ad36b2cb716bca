#!/usr/bin/python3
"""Writes a settings.json holding three user presets and, from the bundle
layout as the preset documentation describes it (not from our code), the
bundle that exporting presets [5, 2] of it must write, with its SHA-256.

    /usr/bin/python3 tests/configuration/make_bundle_golden.py tests/configuration/fixtures
"""
import base64
import hashlib
import json
import os
import struct
import sys


def f32(x):
    """The 64-bit value of the 32-bit float nearest x."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_text(x):
    """The shortest decimal that reads back as the same 32-bit float, in fixed
    notation, whole numbers with ".0"."""
    value = f32(x)
    for digits in range(1, 18):
        text = "%.*g" % (digits, value)
        if f32(float(text)) == value:
            return repr(float(text))
    raise ValueError(x)


class F32:
    def __init__(self, x):
        self.x = x


def write(value, depth, out):
    """Two spaces a level, one member or element a line, ": " after a key,
    members in the order given."""
    pad = "  " * (depth + 1)
    if isinstance(value, list):
        if not value:
            out.append("[]")
            return
        out.append("[")
        for i, element in enumerate(value):
            out.append("\n" + pad)
            write(element, depth + 1, out)
            if i + 1 < len(value):
                out.append(",")
        out.append("\n" + "  " * depth + "]")
    elif isinstance(value, dict):
        out.append("{")
        items = list(value.items())
        for i, (key, member) in enumerate(items):
            out.append("\n" + pad + json.dumps(key, ensure_ascii=False) + ": ")
            write(member, depth + 1, out)
            if i + 1 < len(items):
                out.append(",")
        out.append("\n" + "  " * depth + "}")
    elif isinstance(value, F32):
        out.append(f32_text(value.x))
    elif isinstance(value, bool):
        out.append("true" if value else "false")
    elif isinstance(value, int):
        out.append(str(value))
    else:
        out.append(json.dumps(value, ensure_ascii=False))


TIP = base64.b64encode(bytes((x * 7 + y * 3) % 256 for y in range(64) for x in range(64))).decode()

# The twelve members always written, then the optional ones that differ from
# their defaults, in the documented order.
PRESETS = {
    2: {
        "name": "Ink \"wet\" \\ é 墨",
        "owner": "painting",
        "tool_id": "brush",
        "parameters": [
            ("radius", F32(6)), ("opacity", F32(1)), ("hardness", F32(0.85)), ("stabilizer", F32(0.35)),
            ("pressure_size", True), ("pressure_opacity", False), ("pressure_gamma", F32(1)),
            ("minimum_radius", F32(0.08)), ("spacing", F32(0.11)), ("minimum_opacity", F32(0)),
            ("flow", F32(1)), ("opacity_mode", "dab"),
        ],
    },
    3: {
        "name": "Not exported",
        "owner": "painting",
        "tool_id": "eraser",
        "parameters": [
            ("radius", F32(20)), ("opacity", F32(1)), ("hardness", F32(1)), ("stabilizer", F32(0.35)),
            ("pressure_size", True), ("pressure_opacity", False), ("pressure_gamma", F32(1)),
            ("minimum_radius", F32(0.08)), ("spacing", F32(0.11)), ("minimum_opacity", F32(0)),
            ("flow", F32(1)), ("opacity_mode", "dab"),
        ],
    },
    5: {
        "name": "Textured square",
        "owner": "painting",
        "tool_id": "brush",
        "parameters": [
            ("radius", F32(12)), ("opacity", F32(0.85)), ("hardness", F32(1)), ("stabilizer", F32(0.1)),
            ("pressure_size", False), ("pressure_opacity", True), ("pressure_gamma", F32(1.5)),
            ("pressure_curve", [10, 50, 90]),
            ("minimum_radius", F32(0.3)), ("spacing", F32(0.25)), ("minimum_opacity", F32(0.2)),
            ("flow", F32(0.6)), ("opacity_mode", "stroke"),
            ("tip_shape", "square"), ("tip_roundness", F32(0.5)), ("tip_angle", F32(-30.5)),
            ("tip_bitmap", TIP), ("texture", "canvas"), ("texture_scale", 3), ("texture_depth", F32(0.75)),
            ("variation", [("size", F32(0.1)), ("opacity", F32(0)), ("angle", F32(15)), ("scatter", F32(1.25)),
                           ("color", F32(0.3)), ("seed", 4000000000)]),
            ("adaptive_stabilizer", True), ("symmetry", "both"), ("symmetry_x", F32(0.25)),
        ],
    },
}


def preset_value(preset_id, as_text_numbers):
    """A preset as an ordered structure; numbers as F32 for the bundle, as
    plain JSON numbers for the settings file."""
    preset = PRESETS[preset_id]

    def convert(members):
        out = {}
        for key, value in members:
            if isinstance(value, list) and value and isinstance(value[0], tuple):
                value = convert(value)
            elif isinstance(value, F32) and not as_text_numbers:
                value = float(f32_text(value.x))
            out[key] = value
        return out

    return {"id": preset_id, "name": preset["name"], "owner": preset["owner"], "tool_id": preset["tool_id"],
            "parameters": convert(preset["parameters"])}


def main(folder):
    settings = {"brush_presets": {"version": 1, "next_id": 6,
                                  "items": [preset_value(i, False) for i in (2, 3, 5)]}}
    with open(os.path.join(folder, "bundle_library_settings.json"), "w", encoding="utf-8") as out:
        json.dump(settings, out, ensure_ascii=False, indent=1)
        out.write("\n")

    bundle = {"format": "tavelu.brush-presets", "version": 1, "items": [preset_value(i, True) for i in (5, 2)]}
    text = []
    write(bundle, 0, text)
    data = ("".join(text) + "\n").encode("utf-8")
    with open(os.path.join(folder, "bundle_5_2.json"), "wb") as out:
        out.write(data)
    with open(os.path.join(folder, "bundle_5_2.json.sha256"), "w") as out:
        out.write(hashlib.sha256(data).hexdigest() + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
