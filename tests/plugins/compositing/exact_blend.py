"""The compositor's own integer definition of blend(backdrop, source, mode),
written from the formulas alone: F per channel from a byte formula (soft
light and the non-separable modes from double-precision values turned into
bytes), then the integer source-over with rounding by +127 and floor
divisions. Used beside the float reference to pin results bit for bit."""
import math

from blend_reference import channels, non_separable, soft_light


def float_to_byte(x):
    v = min(max(x, 0.0), 1.0) * 255
    half = math.floor(v) + 0.5
    if abs(v - half) <= 255 * 2.0 ** -47:
        v = half
    return int(math.floor(v + 0.5))


def separable_byte(mode, s, b):
    if mode == 0: return s
    if mode == 1: return (s * b + 127) // 255
    if mode == 2: return 255 - ((255 - s) * (255 - b) + 127) // 255
    if mode == 3:
        return 255 - ((510 - 2 * s) * (255 - b) + 127) // 255 if b >= 128 else (2 * s * b + 127) // 255
    if mode == 4: return min(s, b)
    if mode == 5: return max(s, b)
    if mode == 6: return min(255, s + b)
    if mode == 7: return abs(s - b)
    if mode == 8:
        if b == 255: return 255
        if s == 0: return 0
        return min(255, (510 * max(0, s + b - 255) + s) // (2 * s))
    if mode == 9: return max(0, s + b - 255)
    if mode == 11:
        if b == 0: return 0
        if s == 255: return 255
        return min(255, (510 * b + (255 - s)) // (2 * (255 - s)))
    if mode == 13: return float_to_byte(soft_light(b / 255, s / 255))
    if mode == 14:
        return (4 * s * b + 254) // 510 if s < 128 else (130304 - (510 - 2 * s) * (510 - 2 * b)) // 510
    if mode == 15:
        if s < 128:
            if b == 255: return 255
            if s == 0: return 0
            return min(255, (510 * max(0, b + 2 * s - 255) + 2 * s) // (4 * s))
        if b == 0: return 0
        if s == 255: return 255
        return min(255, (510 * b + (510 - 2 * s)) // (2 * (510 - 2 * s)))
    if mode == 16: return min(255, max(0, b + 2 * s - 255))
    if mode == 17: return min(b, 2 * s) if s < 128 else max(b, 2 * s - 255)
    if mode == 18: return 255 if (s + b >= 255 and b > 0) else 0
    if mode == 19: return min(255, (510 * (s + b) - 4 * s * b + 254) // 510)
    if mode == 20: return max(0, b - s)
    if mode == 21: return 255 if s == 0 else min(255, (510 * b + s) // (2 * s))
    raise ValueError(mode)


def exact_blend(mode, backdrop, source):
    ab, b = channels(backdrop)
    a_s, s = channels(source)
    if a_s == 0:
        return backdrop
    if ab == 0:
        return source
    if mode == 0 and a_s == 255:
        return source
    if mode in (10, 12):
        take = sum(s) < sum(b) if mode == 10 else sum(s) > sum(b)
        f = s if take else b
    elif mode >= 22:
        f = [float_to_byte(v) for v in non_separable(mode, [v / 255 for v in b], [v / 255 for v in s])]
    else:
        f = [separable_byte(mode, s[i], b[i]) for i in range(3)]
    ao = a_s + ((255 - a_s) * ab + 127) // 255
    out = [min(255, (f[i] * a_s * ab + s[i] * a_s * (255 - ab) + b[i] * ab * (255 - a_s) + 127 * ao) // (255 * ao))
           for i in range(3)]
    return (ao << 24) | (out[0] << 16) | (out[1] << 8) | out[2]
