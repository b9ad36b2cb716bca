"""JPEG, BMP and other image files written by Pillow, one JSON line each,
with the pixels Pillow itself decodes from each file (as the bytes blue,
green, red, alpha of layer words, Base64), or the code an import must
refuse the file with.
"""
import base64
import io
import json
import math

from PIL import Image, features


def pattern(mode, width, height):
    """A smooth picture with some edges, so that compression has work to do."""
    rgba = Image.new("RGBA", (width, height))
    pixels = rgba.load()
    for y in range(height):
        for x in range(width):
            r = int(127.5 + 127.5 * math.sin(x / 5.0))
            g = int(255 * y / max(1, height - 1))
            b = 255 if (x // 8 + y // 8) % 2 else 30
            a = (x * 37 + y * 11) % 256
            pixels[x, y] = (r, g, b, a)
    if mode == "RGBA":
        return rgba
    if mode == "P":
        return rgba.convert("RGB").quantize(colors=50)
    return rgba.convert(mode)


def encoded(image, format_name, **options):
    out = io.BytesIO()
    image.save(out, format_name, **options)
    return out.getvalue()


def decoded_words(data):
    image = Image.open(io.BytesIO(data))
    image.load()
    rgba = image.convert("RGBA")
    raw = rgba.tobytes()
    words = bytearray(len(raw))
    words[0::4] = raw[2::4]
    words[1::4] = raw[1::4]
    words[2::4] = raw[0::4]
    words[3::4] = raw[3::4]
    return rgba.size, bytes(words)


def accepted(name, data):
    (width, height), words = decoded_words(data)
    # JPEG and BMP keep the blank document's 72 ppi, whatever density they carry.
    print(json.dumps({"name": name, "file": base64.b64encode(data).decode(), "width": width, "height": height,
                      "pixels": base64.b64encode(words).decode(), "ppi": 72, "density": None}))


def refused(name, data, code="image"):
    print(json.dumps({"name": name, "file": base64.b64encode(data).decode(), "code": code}))


accepted("jpeg rgb 4:2:0", encoded(pattern("RGB", 37, 23), "JPEG", quality=90))
accepted("jpeg rgb 4:4:4", encoded(pattern("RGB", 40, 16), "JPEG", quality=75, subsampling=0))
accepted("jpeg progressive", encoded(pattern("RGB", 33, 35), "JPEG", quality=85, progressive=True))
accepted("jpeg gray", encoded(pattern("L", 19, 21), "JPEG", quality=95))
accepted("jpeg cmyk", encoded(pattern("CMYK", 16, 9), "JPEG", quality=90))
accepted("jpeg 640 x 480", encoded(pattern("RGB", 640, 480), "JPEG", quality=80, dpi=(300, 300)))
for mode in ("1", "L", "P", "RGB", "RGBA"):
    accepted("bmp " + mode, encoded(pattern(mode, 21, 13), "BMP"))
accepted("bmp 640 x 480", encoded(pattern("RGB", 640, 480), "BMP", dpi=(300, 300)))

jpeg = encoded(pattern("RGB", 64, 64), "JPEG", quality=90)
refused("jpeg cut short", jpeg[: len(jpeg) // 2])
refused("jpeg header only", jpeg[:3])
refused("bmp 5000 x 10", encoded(Image.new("RGB", (5000, 10), (9, 9, 9)), "BMP"))
bmp = encoded(pattern("RGB", 30, 30), "BMP")
refused("bmp cut short", bmp[:100])
refused("five bytes", b"\x01\x02\x03\x04\x05")
refused("empty", b"")
refused("gif", encoded(pattern("P", 8, 8), "GIF"))
refused("tiff", encoded(pattern("RGB", 8, 8), "TIFF"))
if features.check("webp"):
    refused("webp", encoded(pattern("RGB", 8, 8), "WEBP"))
