#!/usr/bin/python3
"""The brightness/contrast tone table and the partial grayscale, written from
their rules in NumPy single precision (halves rounded away from zero), over
layers of 256 pixels.

Prints one case per line: {"handler", "input", "pixels", "expected"}, the
pixels as 32-bit words A<<24 | R<<16 | G<<8 | B.
"""
import json
import random

import numpy as np

f32 = np.float32


def round_away(x):
    x = f32(x)
    t = np.trunc(x)
    rest = f32(x - t)
    if rest >= f32(0.5):
        return t + f32(1)
    if rest <= f32(-0.5):
        return t - f32(1)
    return t


def byte(x):
    return int(min(max(round_away(x), f32(0)), f32(255)))


def tone_table(brightness, contrast):
    b = f32(brightness) / f32(100)
    c = f32(contrast) / f32(100)
    gain = f32(f32(1) + c) * f32(f32(1) + c)
    table = []
    for v in range(256):
        x = f32(byte(f32(v) + f32(255) * b))
        table.append(byte(gain * f32(x - f32(127.5)) + f32(127.5)))
    return table


def channels(p):
    return p >> 24, (p >> 16) & 255, (p >> 8) & 255, p & 255


def tone(p, table):
    a, r, g, b = channels(p)
    if a == 0:
        return p
    return (a << 24) | (table[r] << 16) | (table[g] << 8) | table[b]


def partial_gray(p, amount):
    a, r, g, b = channels(p)
    if a == 0 or amount == 0:
        return p
    if amount == 1:
        y = (54 * r + 183 * g + 19 * b + 128) >> 8
        return (a << 24) | (y * 0x010101)
    luma = f32(54 * r + 183 * g + 19 * b) / f32(256)
    out = [byte(f32(f32(luma - f32(c)) * amount) + f32(c)) for c in (r, g, b)]
    return (a << 24) | (out[0] << 16) | (out[1] << 8) | out[2]


def main():
    rng = random.Random(38)
    for _ in range(24):
        pixels = [rng.getrandbits(32) for _ in range(256)]
        pixels[0] &= 0x00FFFFFF
        brightness = rng.choice([0, 100, -100, 37.5, rng.uniform(-100, 100)])
        contrast = rng.choice([0, 100, -100, -62.25, rng.uniform(-100, 100)])
        table = tone_table(brightness, contrast)
        print(json.dumps({"handler": "brightness_contrast", "input": {"brightness": brightness, "contrast": contrast},
                          "pixels": pixels, "expected": [tone(p, table) for p in pixels]}))
    for _ in range(24):
        pixels = [rng.getrandbits(32) for _ in range(256)]
        amount = rng.choice([0, 100, 50, 12.5, 99.99, rng.uniform(0, 100)])
        factor = f32(amount / 100.0)
        print(json.dumps({"handler": "grayscale", "input": {"amount": amount},
                          "pixels": pixels, "expected": [partial_gray(p, factor) for p in pixels]}))


main()
