#!/usr/bin/python3
"""Selections of a 64 x 48 canvas with their expanded, contracted, feathered
and smoothed planes under both edge rules, from the painting kernels'
reference (SciPy's grey dilation with the disk footprint and exact distance
transform, box blurs from cumulative sums), for the selection actions.

Prints one JSON object per line.
Run: /usr/bin/python3 tests/application/reference/selection_edges.py
"""
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "plugins", "painting", "reference"))
import selection  # noqa: E402
from encoding import hexbytes  # noqa: E402

WIDTH, HEIGHT = 64, 48
ACTIONS = ["selection.expand", "selection.contract", "selection.feather", "selection.smooth"]

for kind, action in enumerate(ACTIONS):
    for edge in ("extend", "zero"):
        for binary in (False, True):
            if binary:
                plane = np.zeros((HEIGHT, WIDTH), np.int64)
                plane[8:30, 5:40] = 255
                plane[selection.rng.random((HEIGHT, WIDTH)) < 0.02] ^= 255
            else:
                plane = selection.grey_plane(WIDTH, HEIGHT)
                plane[0, 0] = 17
            radius = int(selection.rng.choice([1, 3, 9, 40]))
            expected = selection.edges_expected(plane, kind, radius, edge == "zero", binary)
            print(json.dumps({"action": action, "radius": radius, "edge": edge, "plane": hexbytes(plane),
                              "expected": hexbytes(expected)}, sort_keys=True))
