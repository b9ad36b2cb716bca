"""Hex encodings of planes and pixel words shared by the reference scripts."""
import numpy as np


def hexbytes(a):
    return np.ascontiguousarray(a).astype(np.uint8).tobytes().hex()


def hexwords(a):
    return np.ascontiguousarray(a).astype("<u4").tobytes().hex()
