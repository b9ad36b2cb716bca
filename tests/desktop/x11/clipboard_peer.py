"""The other program's side of the clipboard tests: xclip reads and writes
the CLIPBOARD selection, Pillow makes and decodes the images. Written apart
from the code under test. Prints one JSON object.

  targets                 the targets xclip lists
  read TARGET FILE        the target's bytes into FILE: their count and SHA-256
  decode FILE             Pillow's RGBA of FILE: size and SHA-256 of the bytes
  make-png FILE W H [noise]
                          a PNG of varied colour and alpha (with noise: hardly
                          compressible): size and RGBA SHA-256
"""
import hashlib
import json
import random
import subprocess
import sys

from PIL import Image


def xclip(*args, **kwargs):
    return subprocess.run(["xclip", "-selection", "clipboard", *args], check=True, timeout=60, **kwargs)


def rgba_digest(image):
    rgba = image.convert("RGBA")
    return {"width": rgba.width, "height": rgba.height, "rgba_sha256": hashlib.sha256(rgba.tobytes()).hexdigest()}


def main():
    command = sys.argv[1]
    if command == "targets":
        out = xclip("-t", "TARGETS", "-o", stdout=subprocess.PIPE).stdout.decode()
        print(json.dumps({"targets": [line for line in out.splitlines() if line]}))
    elif command == "read":
        with open(sys.argv[3], "wb") as f:
            xclip("-t", sys.argv[2], "-o", stdout=f)
        data = open(sys.argv[3], "rb").read()
        print(json.dumps({"bytes": len(data), "sha256": hashlib.sha256(data).hexdigest()}))
    elif command == "decode":
        with Image.open(sys.argv[2]) as image:
            image.load()
            print(json.dumps({"format": image.format, **rgba_digest(image)}))
    elif command == "make-png":
        width, height = int(sys.argv[3]), int(sys.argv[4])
        image = Image.new("RGBA", (width, height))
        if len(sys.argv) > 5 and sys.argv[5] == "noise":
            image = Image.frombytes("RGBA", (width, height), random.Random(59).randbytes(width * height * 4))
        else:
            image.putdata([((x * 37) % 256, (y * 53) % 256, (x * y) % 256, (x + 3 * y) % 256)
                           for y in range(height) for x in range(width)])
        image.save(sys.argv[2])
        print(json.dumps(rgba_digest(image)))


main()
