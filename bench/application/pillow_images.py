"""Pillow's side of the image benchmarks: times one operation on bytes the
benchmark wrote and prints the seconds it took (process start-up and file
reading not counted).

  pillow_images.py encode RAW WIDTH HEIGHT   RGBA bytes to PNG, level 1
  pillow_images.py decode FILE               a PNG, JPEG or BMP to RGBA
  pillow_images.py write FORMAT OUT WIDTH HEIGHT RAW
                                             writes RGBA bytes as FORMAT
"""
import io
import sys
import time

from PIL import Image

command = sys.argv[1]
if command == "encode":
    width, height = int(sys.argv[3]), int(sys.argv[4])
    image = Image.frombytes("RGBA", (width, height), open(sys.argv[2], "rb").read())
    start = time.perf_counter()
    image.save(io.BytesIO(), "PNG", compress_level=1)
    print(time.perf_counter() - start)
elif command == "decode":
    data = open(sys.argv[2], "rb").read()
    start = time.perf_counter()
    image = Image.open(io.BytesIO(data))
    image.load()
    image.convert("RGBA")
    print(time.perf_counter() - start)
else:
    kind, out, width, height = sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    image = Image.frombytes("RGBA", (width, height), open(sys.argv[6], "rb").read())
    if kind != "PNG":
        image = image.convert("RGB")
    image.save(out, kind, **({"quality": 90} if kind == "JPEG" else {}))
