"""Merge down of the top pair of a 1 x 1 stack of normal layers, written
from the compositor's integer formulas: each layer fetched with its alpha
scaled by its opacity (rounded down), blended over the stack below, bottom
first, from transparent black. Before the merge the display walks the three
layers up; after it, the top two were first baked over transparent black
into one layer of opacity 255, which is then laid over the bottom one.

Each line: {"name", "layers": [[word, opacity], ...] bottom first (words
0xAARRGGBB, straight colour), "before": the display word, "after": the
display word once layers 1 and 2 are merged}.
"""
import json
import random


def channel(word, shift):
    return (word >> shift) & 255


def fetch(word, opacity):
    alpha = channel(word, 24) * opacity // 255
    return 0 if alpha == 0 else (word & 0xFFFFFF) | (alpha << 24)


def normal(backdrop, source):
    a_s, a_b = channel(source, 24), channel(backdrop, 24)
    if a_s == 0:
        return backdrop
    if a_b == 0 or a_s == 255:
        return source
    a_o = a_s + ((255 - a_s) * a_b + 127) // 255
    out = a_o << 24
    for shift in (16, 8, 0):
        c_s, c_b = channel(source, shift), channel(backdrop, shift)
        value = (c_s * a_s * a_b + c_s * a_s * (255 - a_b) + c_b * a_b * (255 - a_s) + 127 * a_o) // (255 * a_o)
        out |= min(255, value) << shift
    return out


def display(layers):
    acc = 0
    for word, opacity in layers:
        acc = normal(acc, fetch(word, opacity))
    return acc


def case(name, layers):
    merged = display(layers[1:])
    return {"name": name, "layers": layers, "before": display(layers),
            "after": display([layers[0], [merged, 255]])}


cases = [
    # #42DA4F at alpha 0.2; over it #43FB58 at 0.05 with opacity 0.5; over
    # that #D3E088 at 0.1 with opacity 0.1.
    case("low alphas", [[0x3342DA4F, 255], [0x0D43FB58, 128], [0x1AD3E088, 26]]),
    case("an opaque bottom", [[0xFF102030, 255], [0x80C0A080, 200], [0x40FFFFFF, 255]]),
    case("an opaque top", [[0x80112233, 255], [0x80445566, 255], [0xFF778899, 255]]),
]
rng = random.Random(5171)
for k in range(12):
    layers = [[rng.randrange(1, 64) << 24 | rng.getrandbits(24), rng.choice([255, rng.randrange(1, 256)])]
              for _ in range(3)]
    cases.append(case("low alphas %d" % k, layers))
for line in cases:
    print(json.dumps(line))
