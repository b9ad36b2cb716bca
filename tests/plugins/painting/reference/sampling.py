"""The integer sampling rules of RGBA words, shared by the reference scripts."""
import math


def bilinear_weights(sx, sy):
    u, v = sx - 0.5, sy - 0.5
    x0, y0 = math.floor(u), math.floor(v)
    fx, fy = math.floor((u - x0) * 65536 + 0.5), math.floor((v - y0) * 65536 + 0.5)
    return x0, y0, fx, fy, [((x0, y0), (65536 - fx) * (65536 - fy)), ((x0 + 1, y0), fx * (65536 - fy)),
                            ((x0, y0 + 1), (65536 - fx) * fy), ((x0 + 1, y0 + 1), fx * fy)]


def sample_rgba(tap, pos, sampling):
    """A destination word by the sampling rules at source position pos (None:
    no valid position); tap(x, y) reads a source word, 0 outside."""
    if pos is None:
        return 0
    if sampling == 0:
        return tap(math.floor(pos[0]), math.floor(pos[1]))
    x0, y0, fx, fy, weights = bilinear_weights(*pos)
    if fx == 0 and fy == 0:
        return tap(x0, y0)
    taps = [(tap(x, y), wt) for (x, y), wt in weights]
    W = sum(wt * (p >> 24) for p, wt in taps)
    alpha = (W + 2 ** 31) >> 32
    if alpha == 0:
        return 0
    word = alpha << 24
    for shift in (0, 8, 16):
        word |= ((W // 2 + sum(wt * (p >> 24) * ((p >> shift) & 255) for p, wt in taps)) // W) << shift
    return word
