"""Random layer stacks and their display composite, by the direct rule.

Each output line is one JSON object: width, height, the layers (opacity,
visible, pixels as little-endian hex words 0xAARRGGBB) and the composite.
The rule, for every visible layer from the bottom up over a transparent
start m: t = floor(opacity * alpha / 255); nothing when t is 0; the source
colour with alpha t when t is 255 or alpha(m) is 0; otherwise
u = alpha(m) * (255 - t), a = t + floor((u + 127) / 255) and each colour
min(255, floor((c_s * t * 255 + c_m * u + a * 127) / (a * 255))).
"""
import json
import sys

import numpy as np


def composite(layers, count):
    m = np.zeros(count, dtype=np.int64)
    for layer in layers:
        if not layer["visible"]:
            continue
        s = layer["pixels"].astype(np.int64)
        t = layer["opacity"] * (s >> 24) // 255
        am = m >> 24
        u = am * (255 - t)
        a = t + (u + 127) // 255
        divisor = np.where(a == 0, 1, a * 255)
        general = a << 24
        for shift in (16, 8, 0):
            cs = (s >> shift) & 255
            cm = (m >> shift) & 255
            c = np.minimum(255, (cs * t * 255 + cm * u + a * 127) // divisor)
            general = general | (c << shift)
        replaced = (t << 24) | (s & 0xFFFFFF)
        result = np.where((t == 255) | (am == 0), replaced, general)
        m = np.where(t == 0, m, result)
    return m.astype(np.uint32)


def alphas(rng, kind, count):
    if kind == "random":
        return rng.integers(0, 256, count)
    if kind == "opaque":
        return np.full(count, 255)
    if kind == "edges":
        return rng.choice(np.array([0, 1, 2, 127, 128, 253, 254, 255]), count)
    # Runs of 1 to 32 pixels: opaque, partial or clear, as painted layers are.
    out = np.empty(count, dtype=np.int64)
    at = 0
    while at < count:
        length = min(int(rng.integers(1, 33)), count - at)
        pick = rng.integers(0, 100)
        if pick < 70:
            out[at:at + length] = 255
        elif pick < 85:
            out[at:at + length] = rng.integers(1, 255, length)
        else:
            out[at:at + length] = 0
        at += length
    return out


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    rng = np.random.default_rng(seed)
    widths = [1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 1023, 1024, 1025, 2100]
    for case in range(48):
        width = widths[case % len(widths)]
        height = int(rng.integers(1, 4)) if width > 500 else int(rng.integers(1, 12))
        count = width * height
        layer_count = int(rng.integers(1, 17))
        layers = []
        for index in range(layer_count):
            kind = rng.choice(["random", "opaque", "edges", "runs", "runs"])
            alpha = alphas(rng, kind, count)
            colour = rng.integers(0, 1 << 24, count)
            pixels = ((alpha << 24) | colour).astype(np.uint32)
            opacity = int(rng.choice([0, 1, 2, 128, 254, 255, 255, 255, int(rng.integers(0, 256))]))
            visible = bool(rng.random() < 0.85)
            layers.append({"opacity": opacity, "visible": visible, "pixels": pixels})
        result = composite(layers, count)
        print(json.dumps({
            "width": width,
            "height": height,
            "layers": [{"opacity": l["opacity"], "visible": l["visible"],
                        "pixels": l["pixels"].astype("<u4").tobytes().hex()} for l in layers],
            "composite": result.astype("<u4").tobytes().hex(),
        }))


if __name__ == "__main__":
    main()
