#!/usr/bin/python3
"""Writes the painting_tool_events inputs of the stroke faults found by hand
(run from the repository top: /usr/bin/python3 fuzz/make_fault_inputs.py).
The layout is the target's own (painting_tool_events.cpp): canvas width - 1,
height - 1, target kind, an options byte (odd: none), then per event a
ToolSample, a tool byte, a StrokeSettings and a byte saying whether the
settings are passed (not a multiple of 4: passed)."""
import struct

BRUSH = 1
DOWN, MOVE, UP = 0, 1, 2


def sample(phase, x, y, pressure=1.0, time=0):
    return struct.pack('<IIfffIffIIf', phase, 0, x, y, pressure, time, x, y, 0, 0, 1.0)


def settings(radius, opacity=1.0, hardness=1.0, color=0x3A7FD2):
    # radius, opacity, hardness, color, stabilizer, pressure gamma, minimum radius, pressure flags
    return struct.pack('<fffIfffI', radius, opacity, hardness, color, 0.0, 1.0, 0.0, 0)


def options_square_stroke_opacity():
    """The options block: an 80-byte record (defaults, square tip, stroke
    opacity), no clip mask, no tip bitmap."""
    record = struct.pack('<IIffII', 1, 80, 0.11, 0.0, 0x10 | 0x08, 0)  # header, spacing, minimum opacity, flags
    record += bytes(32)                                             # clip_mask: absent
    record += struct.pack('<fI', 1.0, 0)                            # flow
    record += struct.pack('<IffI', 1, 1.0, 0.0, 0)                  # square tip, roundness, angle
    record += struct.pack('<IffI', 0, 0.5, 0.5, 0)                  # symmetry off
    record += struct.pack('<QQIIfI', 0, 0, 0, 1, 1.0, 0)            # no tip bitmap, no texture
    record += bytes(176 - len(record))                              # variation and pressure curve: zero
    return record + bytes([0, 64]) + bytes([0, 0]) + bytes([1, 1])  # size 16 + 64, no clip, no tip


def stroke(points, radius, width=64, height=64, target=0, options=None):
    out = bytes([width - 1, height - 1, target]) + (bytes([0]) + options if options else bytes([1]))
    for i, (x, y) in enumerate(points):
        phase = DOWN if i == 0 else (UP if i == len(points) - 1 else MOVE)
        out += sample(phase, x, y, time=16 * i) + bytes([BRUSH]) + settings(radius) + bytes([1])
    return out


FAULTS = {
    'huge_radius_1e19': stroke([(32, 32), (33, 32)], 1e19),
    'huge_radius_3e38': stroke([(32, 32), (33, 32)], 3e38),
    'huge_down_far_away': stroke([(1e20, 1e20), (1e20, 1e20)], 1e20),
    'huge_square_tip_stroke_opacity_1_7e19': stroke([(20, 50), (21, 50)], 1.7e19, 64, 64, 2,
                                                    options_square_stroke_opacity()),
    'far_move_1e9': stroke([(10, 10), (1e9, 10), (1e9, 10)], 5),
    'far_move_1e30': stroke([(10, 10), (1e30, 10), (1e30, 10)], 5),
}

for name, data in FAULTS.items():
    with open(f'fuzz/corpus/painting_tool_events/{name}', 'wb') as f:
        f.write(data)
