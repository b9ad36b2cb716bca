"""JPEG, BMP and other image files written by Pillow or by the small BMP
writer below, one JSON line each, with the pixels Pillow itself decodes from
each file (as the bytes blue, green, red, alpha of layer words, Base64; for a
large image their SHA-256), or the code an import must refuse the file with.
"""
import base64
import hashlib
import io
import json
import math
import struct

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


def accepted(name, data, expected_words=None):
    """Pillow's pixels, or where Pillow misreads the file (below) the ones
    the writer put in it."""
    if expected_words is None:
        (width, height), words = decoded_words(data)
    else:
        (width, height), words = expected_words
    line = {"name": name, "file": base64.b64encode(data).decode(), "width": width, "height": height,
            # JPEG and BMP keep the blank document's 72 ppi, whatever density they carry.
            "ppi": 72, "density": None}
    if len(words) > 1 << 20:
        line["pixels_sha256"] = hashlib.sha256(words).hexdigest()
    else:
        line["pixels"] = base64.b64encode(words).decode()
    print(json.dumps(line))


def refused(name, data, code="image", message=None):
    line = {"name": name, "file": base64.b64encode(data).decode(), "code": code}
    if message is not None:
        line["message"] = message
    print(json.dumps(line))


# BMP files Pillow cannot write: run-length encoded pixels, colour tables
# before direct colours, bit masks, headers of other sizes, gaps before the
# pixels.

def bmp(width, height, bits, compression, pixels, palette=b"", masks=b"", header=40, colors=0, gap=b"",
        extra=b""):
    """A BMP file: file header, info header (`extra` after its first 40
    bytes), masks, palette, gap, pixels. A negative height is top-down."""
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           colors, 0)
        info = (info + extra).ljust(header, b"\0")
    offset = 14 + len(info) + len(masks) + len(palette) + len(gap)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + masks + palette + gap + pixels


def rows_bytes(rows, bits):
    """Uncompressed rows, bottom row first, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        if bits <= 8:
            packed, acc, n = bytearray(), 0, 0
            for index in row:
                acc, n = acc << bits | index, n + bits
                if n == 8:
                    packed.append(acc)
                    acc, n = 0, 0
            if n:
                packed.append(acc << (8 - n))
        else:
            packed = b"".join(pixel.to_bytes(bits // 8, "little") for pixel in row)
        out += packed + b"\0" * (-len(packed) % 4)
    return bytes(out)


def rle_row(row, four):
    """One row as runs of equal indices and literal runs of three or more
    (even lengths only for 4 bits: Pillow misreads odd literal runs)."""
    out = bytearray()
    i = 0
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i] and j - i < 255:
            j += 1
        if j - i >= 2 or len(row) - i < 4:
            out += bytes([j - i, row[i] * 17 if four else row[i]])
            i = j
            continue
        j = i + 1
        while j < len(row) and j - i < 254 and (j + 1 >= len(row) or row[j] != row[j + 1]):
            j += 1
        count = j - i
        if four:
            count -= count % 2
        if count < 3:
            out += bytes([1, row[i] * 17 if four else row[i]])
            i += 1
            continue
        if four:
            literal = bytes(row[k] << 4 | row[k + 1] for k in range(i, i + count, 2))
        else:
            literal = bytes(row[i:i + count])
        out += bytes([0, count]) + literal + b"\0" * (len(literal) % 2)
        i += count
    return bytes(out)


def rle(rows, four):
    """Bottom row first, each closed by an end of line, then the end of the bitmap."""
    return b"".join(rle_row(row, four) + b"\0\0" for row in reversed(rows)) + b"\0\1"


def gray_palette(count, entry=4):
    return b"".join(bytes([(i * 37) % 256, (i * 91 + 20) % 256, 255 - i % 256])[:3] + b"\0" * (entry - 3)
                    for i in range(count))


def index_rows(width, height, colors):
    """Bands of one index, with a stretch of changing ones in each row."""
    rows = []
    for y in range(height):
        row = [(x // 6 + y // 4) % colors for x in range(width)]
        for x in range(width // 3, min(width, width // 3 + 7 + y % 4)):
            row[x] = (x * 7 + y * 3) % colors
        rows.append(row)
    return rows


def words_of(rows, palette, entry=4):
    """Layer-word bytes of index rows (top first) through a palette."""
    out = bytearray()
    for row in rows:
        for index in row:
            b, g, r = palette[index * entry:index * entry + 3]
            out += bytes([b, g, r, 255])
    return (len(rows[0]), len(rows)), bytes(out)


def direct_rows(width, height, bits):
    rows = []
    for y in range(height):
        if bits == 16:
            rows.append([((x * 3) % 32) << 11 | ((y * 5 + x) % 64) << 5 | (x + y) % 32 for x in range(width)])
        elif bits == 24:
            rows.append([(x * 9 % 256) << 16 | (y * 13 % 256) << 8 | (x * y) % 256 for x in range(width)])
        else:
            rows.append([((x * 29 + y) % 256) << 24 | (x * 9 % 256) << 16 | (y * 13 % 256) << 8 | (x * y) % 256
                         for x in range(width)])
    return rows


rgb565 = struct.pack("<III", 0xF800, 0x7E0, 0x1F)
bgra = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
rows8 = index_rows(37, 21, 256)
rows4 = index_rows(29, 17, 16)
accepted("bmp rle8", bmp(37, 21, 8, 1, rle(rows8, False), gray_palette(256)))
accepted("bmp rle8 top-down", bmp(37, -21, 8, 1, rle(list(reversed(rows8)), False), gray_palette(256)))
accepted("bmp rle8 with a short palette", bmp(37, 21, 8, 1, rle(index_rows(37, 21, 40), False), gray_palette(40),
                                              colors=40))
accepted("bmp rle4", bmp(29, 17, 4, 2, rle(rows4, True), gray_palette(16)))
# Runs of two alternating indices, and a literal run of an even length.
accepted("bmp rle4 pairs", bmp(6, 2, 4, 2, bytes([6, 0x12, 0, 0, 0, 4, 0x34, 0x56, 2, 0x78, 0, 1]), gray_palette(16)))
accepted("bmp rle4 one column", bmp(1, 9, 4, 2, rle(index_rows(1, 9, 16), True), gray_palette(16)))
# Pillow reads a delta's two bytes twice and fails on an early end of the
# bitmap: these pixels are the ones the writer meant, index 0 where no run
# reaches. Rows from the bottom: a full row; two pixels, a delta 3 right, three
# pixels; four pixels, a delta 2 right and 2 up, two pixels; three pixels and
# the end of the bitmap.
held = [[6, 6, 6, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 4, 4], [0] * 8, [1, 1, 1, 1, 0, 0, 0, 0],
        [7, 7, 0, 0, 0, 9, 9, 9], [5] * 8]
delta_runs = bytes([8, 5, 0, 0, 2, 7, 0, 2, 3, 0, 3, 9, 0, 0, 4, 1, 0, 2, 2, 2, 2, 4, 0, 0, 3, 6, 0, 1])
accepted("bmp rle8 with deltas and an early end", bmp(8, 6, 8, 1, delta_runs, gray_palette(256)),
         words_of(held, gray_palette(256)))
# The largest image, of 16 distinct rows in bands of 255 pixels (147 KB).
bands = [rle_row([(x // 255 + p * 5) % 256 for x in range(4096)], False) + b"\0\0" for p in range(16)]
accepted("bmp rle8 4096 x 4096", bmp(4096, 4096, 8, 1, b"".join(bands[y % 16] for y in range(4096)) + b"\0\1",
                                     gray_palette(256)))
for bits in (16, 24, 32):
    table = gray_palette(16)
    masks = rgb565 if bits == 16 else b""
    accepted(f"bmp {bits}-bit after a colour table", bmp(23, 7, bits, 3 if bits == 16 else 0,
                                                         rows_bytes(direct_rows(23, 7, bits), bits), table, masks,
                                                         colors=16))
# A V5 header naming a colour profile that lies between it and the pixels.
profile = b"\0\0\0\x40" + b"ICC profile bytes".ljust(60, b"\0")
v5_extra = bgra + b"MBED"[::-1] + b"\0" * 48 + struct.pack("<III", 0, 124, len(profile)) + b"\0" * 4
accepted("bmp v5 with a profile before the pixels", bmp(19, -11, 32, 3, rows_bytes(direct_rows(19, 11, 32), 32),
                                                       header=124, extra=v5_extra, gap=profile))
accepted("bmp v4 565", bmp(13, 5, 16, 3, rows_bytes(direct_rows(13, 5, 16), 16), header=108,
                           extra=rgb565 + b"\0" * 4))
accepted("bmp 16-bit 555", bmp(13, 5, 16, 0, rows_bytes(direct_rows(13, 5, 16), 16)))
accepted("bmp 4-bit", bmp(29, 17, 4, 0, rows_bytes(rows4, 4), gray_palette(16)))
accepted("bmp core header", bmp(29, 17, 8, 0, rows_bytes(rows8[:17], 8)[: 32 * 17], gray_palette(256, 3),
                                header=12))
accepted("bmp index past a short palette", bmp(8, 2, 8, 0, rows_bytes([[0, 1, 2, 200] * 2] * 2, 8),
                                                gray_palette(2), colors=2))
# Headers this reader refuses, with its own words.
def refused_bmp(name, data, reason):
    refused(name, data, message="BMP decoding failed: " + reason)


plain = rows_bytes(direct_rows(4, 2, 24), 24)
refused_bmp("bmp cut inside its headers", bmp(4, 2, 24, 0, plain)[:30], "the file ends inside its headers")
refused_bmp("bmp header of 20 bytes", bmp(4, 2, 24, 0, plain)[:14] + struct.pack("<I", 20) + bytes(16) + plain,
            "unsupported header size 20")
refused_bmp("bmp 2-bit", bmp(4, 2, 2, 0, plain, gray_palette(4)), "unsupported bit depth 2")
refused_bmp("bmp rle8 of 4-bit pixels", bmp(4, 2, 4, 1, b"\0\1", gray_palette(16)),
            "unsupported compression 1 with 4 bits per pixel")
refused_bmp("bmp masks with a hole", bmp(4, 2, 16, 3, rows_bytes(direct_rows(4, 2, 16), 16),
                                         masks=struct.pack("<III", 0xF0F0, 0x0F00, 0x000F)), "invalid bit masks")
inside = bytearray(bmp(4, 2, 24, 0, plain))
inside[10:14] = struct.pack("<I", 50)
refused_bmp("bmp pixels inside the headers", bytes(inside), "the pixels start inside the headers")
rle_cut = bmp(37, 21, 8, 1, rle(rows8, False), gray_palette(256))
refused("bmp rle8 cut before its end", rle_cut[: len(rle_cut) - 300],
        message="BMP decoding failed: the file ends inside its pixels")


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
# Closed by an end of image inside the scan: too short for the first scan,
# and long enough for it but still short of the image.
cut = "JPEG decoding failed: Premature end of input file"
refused("jpeg cut in its scan and closed", jpeg[: len(jpeg) // 2] + b"\xff\xd9", message=cut)
large = encoded(pattern("RGB", 512, 512), "JPEG", quality=90)
refused("large jpeg cut in its scan and closed", large[: len(large) // 3] + b"\xff\xd9", message=cut)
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
