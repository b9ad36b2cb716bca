"""Random convex quadrilaterals over random source rectangles, and the
projective matrix that maps the rectangle onto each, solved here as the
eight-unknown linear system of the four corner correspondences (m22 = 1)
with NumPy, then divided by the largest magnitude of its last row.

Each output line: {"bounds": [x0, y0, x1, y1], "quad": [[x, y] * 4],
"matrix": [m00 .. m22]}. Corners in the order top-left, top-right,
bottom-right, bottom-left of the rectangle.
"""
import json
import sys

import numpy as np


def convex(quad):
    signs = []
    for k in range(4):
        a, b, c = quad[k], quad[(k + 1) % 4], quad[(k + 2) % 4]
        z = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
        if abs(z) < 1.0:
            return False
        signs.append(z > 0)
    return all(signs) or not any(signs)


def solve(bounds, quad):
    x0, y0, x1, y1 = bounds
    source = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    rows, values = [], []
    for (x, y), (u, v) in zip(source, quad):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        values.append(u)
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        values.append(v)
    h = np.linalg.solve(np.array(rows, dtype=np.float64), np.array(values, dtype=np.float64))
    m = np.append(h, 1.0)
    return m / np.max(np.abs(m[6:9]))


def main():
    count = int(sys.argv[1])
    rng = np.random.default_rng(20240532)
    made = 0
    while made < count:
        x0, y0 = (int(v) for v in rng.integers(0, 3000, 2))
        x1, y1 = x0 + int(rng.integers(8, 1000)), y0 + int(rng.integers(8, 1000))
        w, h = x1 - x0, y1 - y0
        corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
        jitter = 0.35 * min(w, h)
        quad = [(float(cx + rng.uniform(-jitter, jitter) + rng.uniform(-200, 200) * (made % 3 == 0)),
                 float(cy + rng.uniform(-jitter, jitter))) for cx, cy in corners]
        if made % 4 == 1:
            quad = quad[::-1]  # the other winding
            quad = [quad[3], quad[0], quad[1], quad[2]]
        if not convex(quad):
            continue
        matrix = solve((x0, y0, x1, y1), quad)
        w_at = [matrix[6] * x + matrix[7] * y + matrix[8] for x, y in corners]
        if min(w_at) < 1e-3 or np.max(np.abs(matrix[[0, 1, 3, 4]])) > 200:
            continue
        print(json.dumps({"bounds": [x0, y0, x1, y1], "quad": [list(p) for p in quad], "matrix": list(matrix)}))
        made += 1


main()
