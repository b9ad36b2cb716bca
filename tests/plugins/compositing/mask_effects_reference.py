#!/usr/bin/python3
"""Reference of the feathered mask density: the destination rectangle grown
by the radius and clipped to the canvas, three box blurs of radii
(r + 2) // 3, (r + 1) // 3 and r // 3 over rows then columns, each output
(window sum + q) // (2q + 1) with positions beyond a line's ends taking the
end value; then 255 - (density * (255 - b) + 127) // 255.

Usage: mask_effects_reference.py SEED WIDTH HEIGHT
Prints the plane as one line "plane b0 b1 ...", then per case
"case X Y W H DENSITY RADIUS : bytes row by row".
"""
import random
import sys


def box_blur_line(values, q):
    n = len(values)
    out = []
    for i in range(n):
        total = sum(values[min(max(k, 0), n - 1)] for k in range(i - q, i + q + 1))
        out.append((total + q) // (2 * q + 1))
    return out


def feather(plane, width, height, x, y, w, h, density, radius):
    left, top = max(0, x - radius), max(0, y - radius)
    right, bottom = min(x + w + radius, width), min(y + h + radius, height)
    rw, rh = right - left, bottom - top
    region = [[plane[(top + r) * width + left + c] for c in range(rw)] for r in range(rh)]
    for q in ((radius + 2) // 3, (radius + 1) // 3, radius // 3):
        if q == 0:
            continue
        region = [box_blur_line(row, q) for row in region]
        columns = [box_blur_line([region[r][c] for r in range(rh)], q) for c in range(rw)]
        region = [[columns[c][r] for c in range(rw)] for r in range(rh)]
    out = []
    for r in range(h):
        for c in range(w):
            b = region[y - top + r][x - left + c]
            out.append(255 - (density * (255 - b) + 127) // 255)
    return out


def main():
    seed, width, height = (int(v) for v in sys.argv[1:4])
    rng = random.Random(seed)
    plane = [rng.choice((0, 255, rng.randrange(256))) for _ in range(width * height)]
    print("plane " + " ".join(str(v) for v in plane))
    cases = [(0, 0, width, height, 255, 1), (0, 0, 5, 4, 200, 4), (width - 6, height - 3, 6, 3, 255, 9),
             (7, 5, 11, 7, 128, 3), (3, 2, 9, 6, 255, 256), (10, 1, 1, 1, 77, 2)]
    for x, y, w, h, density, radius in cases:
        values = feather(plane, width, height, x, y, w, h, density, radius)
        print(f"case {x} {y} {w} {h} {density} {radius} : " + " ".join(str(v) for v in values))


if __name__ == "__main__":
    main()
