"""Pillow's side of the image size benchmark: resizes the RGBA planes of
the given files (side x side each) to target x target with one filter and
prints the seconds it took (process start-up and file reading not counted).

  pillow_resize.py SIDE TARGET FILTER FILE...     FILTER is BOX or BILINEAR
"""
import sys
import time

from PIL import Image

side, target, name = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
images = [Image.frombytes("RGBA", (side, side), open(path, "rb").read()) for path in sys.argv[4:]]
method = {"BOX": Image.Resampling.BOX, "BILINEAR": Image.Resampling.BILINEAR}[name]
start = time.perf_counter()
for image in images:
    image.resize((target, target), method)
print(time.perf_counter() - start)
