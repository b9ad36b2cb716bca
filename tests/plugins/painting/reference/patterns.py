#!/usr/bin/python3
"""Reference values for brush textures and tip mip chains, written from the
formulas alone (NumPy, float32 where the brush works in float32).

Run: /usr/bin/python3 reference/patterns.py > fixtures/patterns.txt
"""
import numpy as np

M32 = 0xFFFFFFFF


def pattern_bytes(kind):
    i = np.arange(4096, dtype=np.uint64)
    x = i % 64
    y = i // 64
    if kind == 1:
        d = ((i + 1) * 0x9E3779B9) & M32
        e = ((d ^ (d >> 16)) * 0x85EBCA6B) & M32
        return np.where(e < 0x2A000000, 0, e >> 24).astype(np.int64)
    if kind == 2:
        table = np.array([0, 164, 255, 202])
        block = ((x ^ y) >> 2) & 1
        even = np.where(y % 4 == 0, 44, table[(x % 4).astype(int)])
        odd = np.where(x % 4 == 0, 44, table[(y % 4).astype(int)])
        return np.where(block == 0, even, odd).astype(np.int64)
    dx = (x % 8).astype(np.int64) - 3
    dy = (y % 8).astype(np.int64) - 3
    return np.where(dx * dx + dy * dy < 7, 255, 0).astype(np.int64)


def texture(kind, depth):
    b = pattern_bytes(kind).astype(np.float32)
    depth = np.float32(depth)
    value = np.float32(255.0) - (np.float32(255.0) - b) * depth  # float32 throughout
    rounded = np.floor(value.astype(np.float64) + 0.5)  # halves away from zero
    return np.clip(rounded, 0, 255).astype(np.uint8)


def mip_chain(bitmap):
    levels = [np.asarray(bitmap, dtype=np.int64).reshape(64, 64)]
    while levels[-1].shape[0] > 1:
        a = levels[-1]
        s = a[0::2, 0::2] + a[0::2, 1::2] + a[1::2, 0::2] + a[1::2, 1::2]
        levels.append((s + 2) >> 2)
    return np.concatenate([level.ravel() for level in levels]).astype(np.uint8)


def sample(chain, side, nx, ny):
    offsets = {64: 0, 32: 4096, 16: 5120, 8: 5376, 4: 5440, 2: 5456, 1: 5460}
    level = chain[offsets[side]:offsets[side] + side * side].reshape(side, side).astype(np.float32)
    f = np.float32
    px = np.clip((f(nx) + f(1)) * f(side) / f(2) - f(0.5), f(0), f(side - 1))
    py = np.clip((f(ny) + f(1)) * f(side) / f(2) - f(0.5), f(0), f(side - 1))
    x0, y0 = int(np.floor(px)), int(np.floor(py))
    x1, y1 = min(x0 + 1, side - 1), min(y0 + 1, side - 1)
    fx, fy = f(px - f(x0)), f(py - f(y0))
    top = level[y0, x0] + (level[y0, x1] - level[y0, x0]) * fx
    bottom = level[y1, x0] + (level[y1, x1] - level[y1, x0]) * fx
    return float(f(top + (bottom - top) * fy))


def bitmaps():
    full = np.full(4096, 255)
    single = np.zeros(4096)
    single[0] = 255
    i = np.arange(4096)
    ramp = (i * 37 + (i >> 6) * 11) & 255  # the tests build the same bytes
    return {"full": full, "single": single, "ramp": ramp}


def main():
    for kind in (1, 2, 3):
        for depth in ("1", "0.5", "0.3"):
            print("texture", kind, depth, texture(kind, float(depth)).tobytes().hex())
    for name, bitmap in bitmaps().items():
        chain = mip_chain(bitmap)
        print("mip", name, chain.tobytes().hex())
        for side in (64, 16, 2, 1):
            for nx, ny in ((0.0, 0.0), (-1.0, -1.0), (0.3, -0.7), (0.99, 0.123)):
                print("sample", name, side, repr(nx), repr(ny), repr(sample(chain, side, nx, ny)))


if __name__ == "__main__":
    main()
