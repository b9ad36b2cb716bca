"""Random alignments and distributions of content boxes with the offsets
that put them in place, computed with exact fractions: the target edge or
centre of each box, minus where it is, rounded to the nearest whole pixel
with halves away from zero. Distributions keep the first and last box of
the order (centre or left/top edge, ties by the smaller id) in place and
space the others evenly, by centres or by equal gaps.

  arrangement_offsets.py COUNT

Each output line: {"ids": [...], "boxes": [[x0, y0, x1, y1], ...],
"mode": name, "reference": "targets" | "canvas", "width", "height",
"reference_box": [x0, y0, x1, y1], "offsets": [[dx, dy], ...]}.
"""
import json
import random
import sys
from fractions import Fraction

MODES = ["left", "horizontal_center", "right", "top", "vertical_center", "bottom",
         "distribute_horizontal_centers", "distribute_vertical_centers",
         "distribute_horizontal_gaps", "distribute_vertical_gaps"]
VERTICAL = {"top", "vertical_center", "bottom", "distribute_vertical_centers", "distribute_vertical_gaps"}


def nearest(value):
    value = Fraction(value)
    whole, rest = divmod(abs(value.numerator), value.denominator)
    if 2 * rest >= value.denominator:
        whole += 1
    return whole if value >= 0 else -whole


def case(rng):
    width, height = rng.randint(1, 4096), rng.randint(1, 4096)
    mode = rng.choice(MODES)
    distribute = mode.startswith("distribute")
    reference = "targets" if distribute else rng.choice(["targets", "canvas"])
    low = 3 if distribute else (2 if reference == "targets" else 1)
    count = rng.randint(low, 16)
    ids = rng.sample(range(1, 40), count)
    boxes = []
    for _ in ids:
        # Small widths now and then, so that centres and edges tie.
        x0 = rng.randint(0, width - 1) if rng.random() < 0.8 else rng.randint(0, min(3, width - 1))
        y0 = rng.randint(0, height - 1)
        x1 = rng.randint(x0 + 1, min(width, x0 + rng.choice([1, 2, 64, 4096])))
        y1 = rng.randint(y0 + 1, min(height, y0 + rng.choice([1, 2, 64, 4096])))
        boxes.append([x0, y0, x1, y1])
    if reference == "canvas":
        ref = [0, 0, width, height]
    else:
        ref = [min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)]
    axis = 1 if mode in VERTICAL else 0
    lo = lambda b: b[axis]
    hi = lambda b: b[axis + 2]
    ref_lo, ref_hi = ref[axis], ref[axis + 2]
    moves = [0] * count
    if mode in ("left", "top"):
        moves = [ref_lo - lo(b) for b in boxes]
    elif mode in ("right", "bottom"):
        moves = [ref_hi - hi(b) for b in boxes]
    elif mode in ("horizontal_center", "vertical_center"):
        moves = [nearest(Fraction(ref_lo + ref_hi, 2) - Fraction(lo(b) + hi(b), 2)) for b in boxes]
    elif "centers" in mode:
        order = sorted(range(count), key=lambda i: (lo(boxes[i]) + hi(boxes[i]), ids[i]))
        first = Fraction(lo(boxes[order[0]]) + hi(boxes[order[0]]), 2)
        last = Fraction(lo(boxes[order[-1]]) + hi(boxes[order[-1]]), 2)
        for k, i in enumerate(order):
            target = first + (last - first) * Fraction(k, count - 1)
            moves[i] = nearest(target - Fraction(lo(boxes[i]) + hi(boxes[i]), 2))
    else:
        order = sorted(range(count), key=lambda i: (lo(boxes[i]), ids[i]))
        start = lo(boxes[order[0]])
        free = hi(boxes[order[-1]]) - start - sum(hi(b) - lo(b) for b in boxes)
        gap = Fraction(free, count - 1)
        at = Fraction(start)
        for i in order:
            moves[i] = nearest(at - lo(boxes[i]))
            at += (hi(boxes[i]) - lo(boxes[i])) + gap
    offsets = [[m, 0] if axis == 0 else [0, m] for m in moves]
    return {"ids": ids, "boxes": boxes, "mode": mode, "reference": reference, "width": width, "height": height,
            "reference_box": ref, "offsets": offsets}


def main():
    rng = random.Random(33)
    for _ in range(int(sys.argv[1])):
        print(json.dumps(case(rng)))


main()
