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


def stroke(points, radius, width=64, height=64):
    out = bytes([width - 1, height - 1, 0, 1])
    for i, (x, y) in enumerate(points):
        phase = DOWN if i == 0 else (UP if i == len(points) - 1 else MOVE)
        out += sample(phase, x, y, time=16 * i) + bytes([BRUSH]) + settings(radius) + bytes([1])
    return out


FAULTS = {
    'huge_radius_1e19': stroke([(32, 32), (33, 32)], 1e19),
    'huge_radius_3e38': stroke([(32, 32), (33, 32)], 3e38),
    'huge_down_far_away': stroke([(1e20, 1e20), (1e20, 1e20)], 1e20),
    'far_move_1e9': stroke([(10, 10), (1e9, 10), (1e9, 10)], 5),
    'far_move_1e30': stroke([(10, 10), (1e30, 10), (1e30, 10)], 5),
}

for name, data in FAULTS.items():
    with open(f'fuzz/corpus/painting_tool_events/{name}', 'wb') as f:
        f.write(data)
