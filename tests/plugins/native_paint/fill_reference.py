#!/usr/bin/python3
"""Flood fills written from their rules: the matching colour, the normal,
alpha-locked and behind compositing, the direct fills, and the fill through
a mask (plain or gap-closing mask with straight-line scans or line-end
pairing, the selection component, expand and feather over the chessboard
distance map). Connected regions are found breadth first.

Prints one case per line: {"width", "height", "alpha_locked", "input",
"pixels", "sample" (null, or the raster lent as reference or composite),
"selection" (null, or one byte per pixel), "expected"}; pixels are 32-bit
words A<<24 | R<<16 | G<<8 | B.
"""
import json
import math
import random
from collections import deque

import numpy as np


def ch(p, shift):
    return (p >> shift) & 255


def premultiplied(p):
    a = p >> 24
    return a, ch(p, 16) * a // 255, ch(p, 8) * a // 255, ch(p, 0) * a // 255


def matches(p, s, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(premultiplied(p), premultiplied(s)))


def lay(rule, p, c, k):
    ap = p >> 24
    if rule == "normal":
        j = (255 - k) * ap
        out = k + (j + 127) // 255
        if out == 0:
            return p
        return (out << 24) | sum(min((k * 255 * ch(c, s) + j * ch(p, s) + out * 127) // (out * 255), 255) << s
                                 for s in (16, 8, 0))
    if rule == "locked":
        if ap == 0:
            return p
        return (ap << 24) | sum(min((k * ch(c, s) + (255 - k) * ch(p, s) + 127) // 255, 255) << s for s in (16, 8, 0))
    if ap == 255:
        return p
    if ap == 0:
        return (c & 0xFFFFFF) | (k << 24)
    j = (255 - ap) * k
    out = ap + (j + 127) // 255
    return (out << 24) | sum(min((ap * 255 * ch(p, s) + j * ch(c, s) + out * 127) // (out * 255), 255) << s
                             for s in (16, 8, 0))


def component(w, h, seed, open_pixel):
    """Pixels 4-connected to the seed through open ones; empty when the seed is closed."""
    if not open_pixel(seed):
        return set()
    seen = {seed}
    queue = deque([seed])
    while queue:
        i = queue.popleft()
        x, y = i % w, i // w
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if 0 <= nx < w and 0 <= ny < h:
                n = ny * w + nx
                if n not in seen and open_pixel(n):
                    seen.add(n)
                    queue.append(n)
    return seen


def straight_seals(barrier, w, h, d):
    seals = set()
    lines = [[(x, y) for x in range(w)] for y in range(h)]
    lines += [[(x, y) for y in range(h)] for x in range(w)]
    for step in (1, -1):
        for sx, sy in ([(0, y) for y in range(1, h)] + [(x, 0) for x in range(w)] if step == 1 else
                       [(w - 1, y) for y in range(1, h)] + [(x, 0) for x in range(w)]):
            line = []
            x, y = sx, sy
            while 0 <= x < w and 0 <= y < h:
                line.append((x, y))
                x, y = x + step, y + 1
            lines.append(line)
    for line in lines:
        if len(line) <= 4:
            continue
        run, thick, gap = 0, False, 0
        for t, (x, y) in enumerate(line):
            if barrier[y * w + x]:
                if run == 1 and thick and gap <= d:
                    for g in range(1, gap + 1):
                        gx, gy = line[t - 1 - g]
                        seals.add(gy * w + gx)
                    thick, run = True, 2
                else:
                    run += 1
            else:
                if run > 0:
                    thick, gap = run > 1, 1
                else:
                    gap += 1
                run = 0
    return seals


CYCLE = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]


def line_end_seals(barrier, w, h, d):
    def on(x, y):
        return 0 <= x < w and 0 <= y < h and barrier[y * w + x]

    def facing(x, y):
        if (on(x - 1, y) and on(x + 1, y)) or (on(x, y - 1) and on(x, y + 1)):
            return None
        bits = [on(x + dx, y + dy) for dx, dy in CYCLE]
        count = sum(bits)
        if not 1 <= count <= 3:
            return None
        if sum(1 for i in range(8) if bits[i] and not bits[i - 1]) != 1:
            return None
        directions = [CYCLE[i] for i in range(8) if bits[i]]
        if count == 1:
            return (-directions[0][0], -directions[0][1])
        lengths = []
        for dx, dy in directions:
            k = 0
            while k < 9 and on(x + (k + 1) * dx, y + (k + 1) * dy):
                k += 1
            lengths.append(k)
        longest = max(lengths)
        chosen = [dv for dv, n in zip(directions, lengths) if n == longest]
        if len(chosen) == 3:
            return None
        return (-sum(dv[0] for dv in chosen), -sum(dv[1] for dv in chosen))

    def segment(cx, cy, px, py):
        n = max(abs(px - cx), abs(py - cy))
        return [((n // 2 + cx * (n - k) + px * k) // n, (n // 2 + cy * (n - k) + py * k) // n) for k in range(1, n)]

    def within(vx, vy, fx, fy):
        dot = vx * fx + vy * fy
        return dot > 0 and dot >= abs(vx * fy - vy * fx)

    ends = []  # in the order found: dicts with x, y, f, best, partner, chosen
    for y in range(h):
        for x in range(w):
            if not on(x, y):
                continue
            f = facing(x, y)
            if f is None:
                continue
            end = {"x": x, "y": y, "f": f, "best": 0, "partner": None, "chosen": False}
            for index, c in enumerate(ends):
                if not (y - d - 1 <= c["y"] <= y and abs(c["x"] - x) <= d + 1):
                    continue
                vx, vy = x - c["x"], y - c["y"]
                if max(abs(vx), abs(vy)) < 2:
                    continue
                squared = vx * vx + vy * vy
                improves = end["best"] == 0 or squared < end["best"]
                taken = c["best"] != 0 and c["best"] <= squared
                if not improves and taken:
                    continue
                if not within(vx, vy, *c["f"]) or not within(-vx, -vy, *end["f"]):
                    continue
                if any(on(bx, by) for bx, by in segment(c["x"], c["y"], x, y)):
                    continue
                if improves:
                    end["best"], end["partner"] = squared, index
                if not taken:
                    c["best"], c["partner"], c["chosen"] = squared, len(ends), True
            ends.append(end)
    seals = set()
    for index, e in enumerate(ends):
        if not e["chosen"]:
            continue
        q = ends[e["partner"]]
        if q["best"] != 0 and q["partner"] == index and not q["chosen"]:
            for bx, by in segment(e["x"], e["y"], q["x"], q["y"]):
                seals.add(by * w + bx)
    return seals


def distance_map(mask, w, h, limit):
    dist = [limit] * (w * h)
    for y in range(h):
        for x in range(w):
            i = y * w + x
            inside = i in mask
            edge = inside and (x == 0 or y == 0 or x == w - 1 or y == h - 1)
            for ny in range(max(y - 1, 0), min(y + 2, h)):
                for nx in range(max(x - 1, 0), min(x + 2, w)):
                    if ((ny * w + nx) in mask) != inside:
                        edge = True
            if edge:
                dist[i] = 1
    for y in range(h):
        for x in range(w):
            for nx, ny in ((x - 1, y), (x - 1, y - 1), (x, y - 1), (x + 1, y - 1)):
                if 0 <= nx < w and 0 <= ny < h:
                    dist[y * w + x] = min(dist[y * w + x], min(dist[ny * w + nx] + 1, 255))
    for y in reversed(range(h)):
        for x in reversed(range(w)):
            for nx, ny in ((x + 1, y), (x + 1, y + 1), (x, y + 1), (x - 1, y + 1)):
                if 0 <= nx < w and 0 <= ny < h:
                    dist[y * w + x] = min(dist[y * w + x], min(dist[ny * w + nx] + 1, 255))
    return dist


def masked_fill(target, sample, w, h, seed, color, tolerance, contiguous, expand, feather, selection, gap, follow,
                rule):
    count = w * h
    selected = (lambda i: True) if selection is None else (lambda i: selection[i] != 0)
    alpha = color >> 24
    if alpha == 0 or not selected(seed):
        return
    s = sample[seed]
    if gap == 0:
        def candidate(i):
            return selected(i) and matches(sample[i], s, tolerance)
        if contiguous:
            mask = component(w, h, seed, candidate)
        else:
            mask = {i for i in range(count) if candidate(i)} if candidate(seed) else set()
    else:
        barrier = [not matches(sample[i], s, tolerance) for i in range(count)]
        if any(barrier):
            seals = line_end_seals(barrier, w, h, gap) if follow else straight_seals(barrier, w, h, gap)
            for i in seals:
                barrier[i] = True
        mask = component(w, h, seed, lambda i: not barrier[i] and selected(i))
    limited = None
    if contiguous and selection is not None and (expand != 0 or feather != 0):
        limited = component(w, h, seed, selected)
    if expand != 0:
        dist = distance_map(mask, w, h, abs(expand) + 1)
        if expand > 0:
            mask = mask | {i for i in range(count) if dist[i] <= expand}
        else:
            mask = {i for i in mask if dist[i] > -expand}
    fdist = distance_map(mask, w, h, feather + 1) if feather else None
    for i in range(count):
        if not selected(i) or (limited is not None and i not in limited):
            continue
        inside = i in mask
        coverage = 1.0 if inside else 0.0
        if feather:
            value = fdist[i] - 0.5 if inside else 0.5 - fdist[i]
            coverage = min(max((value + feather) / (2.0 * feather), 0.0), 1.0)
        product = coverage * alpha
        k = math.trunc(product)
        k += 1 if product - k >= 0.5 else 0
        if k:
            target[i] = lay(rule, target[i], color, k)


def direct_fill(target, w, h, seed, color, tolerance, contiguous, rule):
    k = color >> 24
    s = target[seed]
    if k == 0 or (k == 255 and tolerance == 0 and color == s):
        return
    if contiguous:
        region = component(w, h, seed, lambda i: matches(target[i], s, tolerance))
    else:
        region = {i for i in range(w * h) if matches(target[i], s, tolerance)}
    for i in sorted(region):
        target[i] = lay(rule, target[i], color, k)


def fill(target, sample, w, h, args, selection, alpha_locked):
    opacity = args.get("opacity", 1.0)
    text = args["color"]
    digits = int(text[1:], 16)
    rgb, written = (digits, 255.0) if len(text) == 7 else (digits >> 8, float(digits & 255))
    color = (int(round_away32(np.float32(opacity) * np.float32(written))) << 24) | rgb
    seed = args["y"] * w + args["x"]
    tolerance = args.get("tolerance", 0)
    contiguous = args.get("contiguous", True)
    expand, feather = args.get("expand", 0), args.get("feather", 0)
    gap, follow = args.get("close_gap", 0), args.get("follow_ends", False)
    if args.get("behind", False):
        if sample is None and gap == 0 and selection is None and expand == 0 and feather == 0:
            direct_fill(target, w, h, seed, color, tolerance, contiguous, "behind")
        else:
            masked_fill(target, sample or target, w, h, seed, color, tolerance, contiguous, expand, feather,
                        selection, gap, follow, "behind")
        return
    rule = "locked" if alpha_locked else "normal"
    if sample is not None or gap != 0 or selection is not None or expand != 0 or feather != 0:
        masked_fill(target, sample or target, w, h, seed, color, tolerance, contiguous, expand, feather, selection,
                    gap, follow, rule)
    else:
        direct_fill(target, w, h, seed, color, tolerance, contiguous, rule)


def round_away32(x):
    x = np.float32(x)
    t = np.trunc(x)
    rest = np.float32(x - t)
    return t + 1 if rest >= 0.5 else t


def line_art(rng, w, h, background):
    """A layer of strokes 1 or 2 pixels thick, straight or diagonal, broken here and there."""
    pixels = [background] * (w * h)
    ink = rng.choice([0xFF000000, 0xFF202020, 0xC0103050])
    for _ in range(rng.randint(1, 6)):
        x, y = rng.randrange(w), rng.randrange(h)
        dx, dy = rng.choice([(1, 0), (0, 1), (1, 1), (1, -1), (2, 1), (1, 2)])
        thick = rng.choice([1, 2])
        for t in range(rng.randint(3, max(w, h))):
            if rng.random() < 0.08:
                continue  # a break
            for o in range(thick):
                px, py = x + t * dx + (o if dy else 0), y + t * dy + (0 if dy else o)
                if 0 <= px < w and 0 <= py < h:
                    pixels[py * w + px] = ink
    return pixels


def noisy(rng, pixels):
    out = list(pixels)
    for i in range(len(out)):
        if rng.random() < 0.1:
            out[i] = rng.getrandbits(32)
        elif rng.random() < 0.05:
            out[i] = (out[i] & 0xFFFFFF) | (rng.getrandbits(8) << 24)
    return out


def main():
    rng = random.Random(3814)
    for case in range(160):
        w, h = rng.randint(5, 26), rng.randint(5, 20)
        background = rng.choice([0, 0xFFFFFFFF, 0x80FFFFFF, 0x00123456])
        art = line_art(rng, w, h, background)
        source = rng.choice(["self", "self", "reference", "composite"])
        if source == "self":
            pixels, sample = noisy(rng, art) if rng.random() < 0.3 else art, None
        else:
            pixels = [rng.choice([0, 0xFF3366CC, rng.getrandbits(32)]) for _ in range(w * h)]
            sample = art
        args = {"x": rng.randrange(w), "y": rng.randrange(h),
                "color": rng.choice(["#FF0000", "#00FF0080", "#3366CCFF", "#12345601", "#000000"])}
        if rng.random() < 0.3:
            args["opacity"] = rng.choice([0.5, 0.25, 1.0, 0.0])
        if rng.random() < 0.4:
            args["tolerance"] = rng.choice([0, 1, 8, 40, 128, 255])
        gap = rng.choice([0, 0, 1, 2, 3, 5])
        if gap:
            args["close_gap"] = gap
            if rng.random() < 0.5:
                args["follow_ends"] = True
        elif rng.random() < 0.3:
            args["contiguous"] = False
        if rng.random() < 0.4:
            args["expand"] = rng.randint(-3, 3)
        if rng.random() < 0.4:
            args["feather"] = rng.randint(0, 3)
        alpha_locked = rng.random() < 0.2
        if not alpha_locked and rng.random() < 0.2:
            args["behind"] = True
        selection = None
        if rng.random() < 0.35:
            x0, y0 = rng.randrange(w), rng.randrange(h)
            x1, y1 = rng.randrange(x0, w) + 1, rng.randrange(y0, h) + 1
            selection = [rng.choice([255, 128, 1]) if x0 <= i % w < x1 and y0 <= i // w < y1 else 0
                         for i in range(w * h)]
            if rng.random() < 0.3:  # a second, separate piece
                for i in range(w * h):
                    if rng.random() < 0.05:
                        selection[i] = 255
        if source == "reference":
            args["sample_layer_id"] = 9
        elif source == "composite":
            args["sample_merged"] = True
        expected = list(pixels)
        fill(expected, sample, w, h, args, selection, alpha_locked)
        print(json.dumps({"width": w, "height": h, "alpha_locked": alpha_locked, "input": args, "pixels": pixels,
                          "sample": sample, "selection": selection, "expected": expected}))


main()
