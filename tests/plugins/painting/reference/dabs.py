#!/usr/bin/python3
"""Reference coverage of single dabs on a transparent canvas, from the dab
formulas alone: footprint, round and square coverage, softness, tip bitmap
levels and texture, in float32 as the brush computes them.

Run: /usr/bin/python3 reference/dabs.py > fixtures/dabs.txt
"""
import numpy as np

from patterns import bitmaps, mip_chain, sample, texture

f32 = np.float32


def cos_sin(degrees):
    exact = {0.0: (1.0, 0.0), 90.0: (0.0, 1.0), -90.0: (0.0, -1.0), 180.0: (-1.0, 0.0), -180.0: (-1.0, 0.0)}
    if degrees in exact:
        return tuple(f32(v) for v in exact[degrees])
    radians = f32(degrees) * f32(0.017453292)
    return f32(np.cos(np.float64(radians))), f32(np.sin(np.float64(radians)))


def rounded(value):
    return int(np.floor(np.float64(value) + 0.5))


def dab(case):
    width, height = case["canvas"]
    cx, cy = (np.float64(f32(v)) for v in case["center"])  # samples carry f32 positions
    R = max(f32(case["radius"]), f32(0.5))
    roundness = f32(case.get("roundness", 1.0))
    G = f32(R * roundness)
    c, s = cos_sin(case.get("angle", 0.0))
    h = f32(case["hardness"])
    opacity = f32(case["opacity"])
    square = case.get("shape", 0) == 1
    chain = mip_chain(bitmaps()[case["tip"]]) if "tip" in case else None
    tile = texture(*case["texture"][:2]) if "texture" in case else None
    scale = case["texture"][2] if "texture" in case else 1
    fast = not square and roundness == 1 and chain is None and tile is None

    level, fraction = 64, f32(0)
    if chain is not None and f32(2) * G < 64:
        H = max(f32(2) * G, f32(1))
        if H <= 32:
            level = 1
            while level < H:
                level *= 2
            fraction = f32((f32(1) - H / f32(level)) * f32(2))

    out = np.zeros((height, width), dtype=np.int64)
    inv_R, inv_G = f32(f32(1) / R), f32(f32(1) / G)
    for py in range(height):
        dy = f32(np.float64(py) + 0.5 - cy)
        for px in range(width):
            dx = f32(np.float64(px) + 0.5 - cx)
            if fast:
                d2 = f32(dx * dx + dy * dy)
                if d2 > f32((R + f32(0.5)) * (R + f32(0.5))):
                    continue
                if h >= f32(0.999):
                    if R >= f32(0.5) and d2 <= f32((R - f32(0.5)) * (R - f32(0.5))):
                        edge = f32(1)
                    else:
                        edge = np.clip(f32(R - np.sqrt(d2) + f32(0.5)), f32(0), f32(1))
                    soft = f32(1)
                else:
                    d = np.sqrt(d2)
                    edge = np.clip(f32(R - d + f32(0.5)), f32(0), f32(1))
                    soft = np.clip(f32((R - d) / f32((f32(1) - h) * R)), f32(0), f32(1))
                out[py, px] = rounded(f32(f32(f32(opacity * f32(255)) * edge) * soft))
                continue
            u = f32(dx * c + dy * s)
            t = f32(dy * c - dx * s)
            nu, nt = f32(u * inv_R), f32(t * inv_G)
            if square:
                e = max(abs(nu), abs(nt))
                a, b = f32(abs(u) - R), f32(abs(t) - G)
                sd = f32(np.sqrt(f32(max(a, f32(0)) ** 2 + max(b, f32(0)) ** 2)) + min(max(a, b), f32(0)))
            else:
                e = np.sqrt(f32(nu * nu + nt * nt))
                gx, gy = f32(nu * inv_R), f32(nt * inv_G)
                g = np.sqrt(f32(gx * gx + gy * gy))
                sd = f32(f32(e - f32(1)) * e / g) if g > 0 else -G
            edge = np.clip(f32(f32(0.5) - sd), f32(0), f32(1))
            k = edge if h >= f32(0.999) else f32(edge * np.clip(f32((f32(1) - e) / f32(f32(1) - h)), f32(0), f32(1)))
            if tile is not None and k != 0:
                texel = int(tile[((py // scale) % 64) * 64 + (px // scale) % 64])
                k = f32(0) if texel == 0 else f32(k * f32(f32(texel) / f32(255)))
            if chain is not None:
                v = f32(sample(chain, level, nu, nt))
                if fraction > 0 and level > 1:
                    smaller = f32(sample(chain, level // 2, nu, nt))
                    v = f32(v + f32(smaller - v) * fraction)
                k = f32(k * f32(v / f32(255)))
            out[py, px] = rounded(f32(f32(k * opacity) * f32(255)))
    return np.clip(out, 0, 255).astype(np.uint8)


CASES = [
    dict(name="soft-round", canvas=(40, 40), center=(20.3, 20.7), radius=8.3, hardness=0.3, opacity=0.8),
    dict(name="hard-round", canvas=(24, 24), center=(10.0, 10.5), radius=5.5, hardness=1.0, opacity=1.0),
    dict(name="ellipse", canvas=(60, 50), center=(30.2, 25.9), radius=12.0, roundness=0.4, angle=30.0,
         hardness=0.6, opacity=0.9),
    dict(name="square", canvas=(50, 50), center=(25.5, 25.25), radius=9.0, roundness=0.7, angle=-45.0,
         shape=1, hardness=1.0, opacity=1.0),
    dict(name="soft-square", canvas=(40, 40), center=(20.0, 20.0), radius=10.0, angle=90.0, shape=1,
         hardness=0.2, opacity=0.7),
    dict(name="tip-bitmap", canvas=(30, 30), center=(15.2, 14.6), radius=6.0, hardness=1.0, opacity=1.0,
         tip="ramp"),
    dict(name="texture", canvas=(40, 40), center=(20.0, 20.0), radius=10.0, hardness=0.5, opacity=1.0,
         texture=(1, 0.6, 2)),
]


def main():
    for case in CASES:
        print("dab", case["name"], dab(case).tobytes().hex())


if __name__ == "__main__":
    main()
