"""PNG files built byte by byte (struct and zlib), one JSON line each.

A case is either refused, with the code and message the import must give,
or accepted, with the pixels it must give as layer words (the bytes blue,
green, red, alpha of each pixel, Base64), the pixel density kept and the
resolution that follows from it. The pixels come from the values this
script packs, never from a decoder.
"""
import base64
import json
import struct
import zlib

SIGNATURE = bytes([137, 80, 78, 71, 13, 10, 26, 10])


def chunk(kind, data=b"", crc=None):
    if crc is None:
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def head(kind, length):
    """A chunk header alone: the file ends, or is refused, before its data."""
    return struct.pack(">I", length) + kind


def ihdr(width, height, depth=8, colour=6, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def phys(x, y, unit):
    return chunk(b"pHYs", struct.pack(">IIB", x, y, unit))


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    bits = 0
    count = 0
    out = bytearray()
    for s in samples:
        bits = (bits << depth) | s
        count += depth
        if count == 8:
            out.append(bits)
            bits = count = 0
    if count:
        out.append(bits << (8 - count))
    return bytes(out)


def idat_rows(rows, depth):
    raw = b"".join(b"\x00" + pack_row(row, depth) for row in rows)
    return chunk(b"IDAT", zlib.compress(raw))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def idat_interlaced(image, channels):
    height = len(image)
    width = len(image[0]) // channels
    raw = b""
    for x0, y0, dx, dy in ADAM7:
        xs = list(range(x0, width, dx))
        for y in range(y0, height, dy):
            if not xs:
                continue
            row = []
            for x in xs:
                row.extend(image[y][x * channels:(x + 1) * channels])
            raw += b"\x00" + bytes(row)
    return chunk(b"IDAT", zlib.compress(raw))


def words(pixels):
    """(r, g, b, a) tuples as the bytes of little-endian layer words."""
    return base64.b64encode(b"".join(bytes([b, g, r, a]) for r, g, b, a in pixels)).decode()


def png(*chunks):
    return SIGNATURE + b"".join(chunks)


def emit(case):
    if isinstance(case.get("file"), bytes):
        case["file"] = base64.b64encode(case["file"]).decode()
    print(json.dumps(case))


def refused(name, data, message, code="png"):
    emit({"name": name, "file": data, "code": code, "message": message})


RGBA = [[10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0], [1, 2, 3, 4, 250, 251, 252, 253, 0, 0, 0, 255]]
RGBA_PIXELS = [(10, 20, 30, 255), (40, 50, 60, 128), (70, 80, 90, 0), (1, 2, 3, 4), (250, 251, 252, 253), (0, 0, 0, 255)]
GOOD_IHDR = ihdr(3, 2)
GOOD_IDAT = idat_rows(RGBA, 8)
END = chunk(b"IEND")
TEXT = chunk(b"tEXt", b"Comment\x00hello")


def accepted(name, data, pixels, width, height, ppi=72, density=None):
    emit({"name": name, "file": data, "width": width, "height": height, "pixels": words(pixels), "ppi": ppi,
          "density": density})


# Pixel layouts, each decoded to straight RGBA.
accepted("rgba 8", png(GOOD_IHDR, GOOD_IDAT, END), RGBA_PIXELS, 3, 2)
accepted("text after the last image data", png(GOOD_IHDR, GOOD_IDAT, TEXT, END), RGBA_PIXELS, 3, 2)
rgb = [[5, 6, 7, 200, 100, 0], [0, 0, 0, 255, 255, 255]]
accepted("rgb 8", png(ihdr(2, 2, 8, 2), idat_rows(rgb, 8), END),
         [(5, 6, 7, 255), (200, 100, 0, 255), (0, 0, 0, 255), (255, 255, 255, 255)], 2, 2)
# 16-bit samples keep their high byte.
rgb16 = [[0x1234, 0xABCD, 0xFF00, 0x00FF, 0x8000, 0x7FFF]]
accepted("rgb 16", png(ihdr(2, 1, 16, 2), idat_rows(rgb16, 16), END), [(0x12, 0xAB, 0xFF, 255), (0x00, 0x80, 0x7F, 255)],
         2, 1)
gray_alpha16 = [[0xFFFF, 0x0101, 0x0000, 0xFFFF]]
accepted("gray alpha 16", png(ihdr(2, 1, 16, 4), idat_rows(gray_alpha16, 16), END),
         [(255, 255, 255, 1), (0, 0, 0, 255)], 2, 1)
for depth, scale in ((1, 255), (2, 85), (4, 17)):
    top = (1 << depth) - 1
    row = [0, top, top // 2 if depth > 1 else 1, 0, top]
    accepted("gray %d" % depth, png(ihdr(5, 1, depth, 0), idat_rows([row], depth), END),
             [(v * scale, v * scale, v * scale, 255) for v in row], 5, 1)
gray_trns = chunk(b"tRNS", struct.pack(">H", 77))
accepted("gray 8 with a transparent value", png(ihdr(3, 1, 8, 0), gray_trns, idat_rows([[77, 78, 0]], 8), END),
         [(77, 77, 77, 0), (78, 78, 78, 255), (0, 0, 0, 255)], 3, 1)
palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
palette_alpha = chunk(b"tRNS", bytes([0, 128]))
accepted("palette 2 with alpha", png(ihdr(4, 1, 2, 3), palette, palette_alpha, idat_rows([[0, 1, 2, 1]], 2), END),
         [(255, 0, 0, 0), (0, 255, 0, 128), (0, 0, 255, 255), (0, 255, 0, 128)], 4, 1)
rgb_trns = chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))
accepted("rgb 8 with a transparent colour", png(ihdr(2, 1, 8, 2), rgb_trns, idat_rows([[1, 2, 3, 1, 2, 4]], 8), END),
         [(1, 2, 3, 0), (1, 2, 4, 255)], 2, 1)
image = [[(x * 16 + y) % 256 for x in range(9 * 4)] for y in range(7)]
interlaced_pixels = [tuple(image[y][x * 4:x * 4 + 4]) for y in range(7) for x in range(9)]
accepted("rgba 8 interlaced", png(ihdr(9, 7, 8, 6, 1), idat_interlaced(image, 4), END), interlaced_pixels, 9, 7)
split = zlib.compress(b"".join(b"\x00" + bytes(r) for r in RGBA))
accepted("image data in three chunks",
         png(GOOD_IHDR, chunk(b"IDAT", split[:5]), chunk(b"IDAT", split[5:9]), chunk(b"IDAT", split[9:]), END),
         RGBA_PIXELS, 3, 2)

# Pixel densities: the resolution follows the x axis in metres.
for x, y, unit, ppi in ((2835, 2835, 1, 72), (3780, 3780, 1, 96), (11811, 5000, 1, 300), (200000, 1, 1, 2400),
                        (0, 0, 1, 72), (11811, 11811, 0, 72), (19, 19, 1, 1), (2147483647, 0, 1, 2400)):
    accepted("density %d %d %d" % (x, y, unit), png(GOOD_IHDR, phys(x, y, unit), GOOD_IDAT, END), RGBA_PIXELS, 3, 2,
             ppi, [x, y, "meter" if unit == 1 else "unspecified"])

# The structure rules, in the order the walk applies them.
refused("signature only", SIGNATURE, "failed to fill whole buffer", "io")
refused("chunk length 2^31", png(head(b"IHDR", 1 << 31)), "PNG exceeds the input byte limit")
refused("chunks past 2^28 bytes", png(GOOD_IHDR, head(b"IDAT", (1 << 28) - 40)), "PNG exceeds the input byte limit")
refused("digit in a chunk type", png(GOOD_IHDR, chunk(b"ID4T", b"x")), "Invalid PNG chunk type")
refused("third type letter lower case", png(chunk(b"iHdR", b"x" * 13)), "Invalid PNG chunk type")
refused("ancillary chunks past 2^22 bytes", png(GOOD_IHDR, head(b"tEXt", (1 << 22) - 11)),
        "PNG exceeds the ancillary metadata limit")
refused("ancillary chunks past 2^22 bytes in two", png(GOOD_IHDR, chunk(b"tEXt", b"a" * ((1 << 22) - 100)),
                                                       head(b"zTXt", 100)), "PNG exceeds the ancillary metadata limit")
refused("first chunk not IHDR", png(GOOD_IDAT, GOOD_IHDR, END), "PNG must begin with IHDR")
refused("second IHDR", png(GOOD_IHDR, GOOD_IHDR, GOOD_IDAT, END), "Invalid or duplicate PNG IHDR")
refused("IHDR of 12 bytes", png(chunk(b"IHDR", b"\x00" * 12)), "Invalid or duplicate PNG IHDR")
refused("second pHYs", png(GOOD_IHDR, phys(1, 1, 1), phys(1, 1, 1), GOOD_IDAT, END),
        "Invalid, duplicate or late PNG pixel density")
refused("pHYs after image data", png(GOOD_IHDR, GOOD_IDAT, phys(1, 1, 1), END),
        "Invalid, duplicate or late PNG pixel density")
refused("pHYs of 8 bytes", png(GOOD_IHDR, chunk(b"pHYs", b"\x00" * 8), GOOD_IDAT, END),
        "Invalid, duplicate or late PNG pixel density")
refused("IEND with data", png(GOOD_IHDR, GOOD_IDAT, chunk(b"IEND", b"x")), "Invalid PNG end chunk")
refused("IEND before image data", png(GOOD_IHDR, END), "Invalid PNG end chunk")
refused("text between image data", png(GOOD_IHDR, GOOD_IDAT, TEXT, GOOD_IDAT, END),
        "PNG image data chunks must be consecutive")
refused("checksum off by one", png(GOOD_IHDR, chunk(b"IDAT", zlib.compress(b"x"), 0x12345678), END),
        "PNG chunk checksum mismatch")
refused("IHDR checksum", png(chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 6, 0, 0, 0), 0)),
        "PNG chunk checksum mismatch")
refused("width 4097", png(ihdr(4097, 1)), "Image dimensions must be between 1 and 4096 pixels", "image_size")
refused("height 0", png(ihdr(1, 0)), "Image dimensions must be between 1 and 4096 pixels", "image_size")
refused("density unit 2", png(GOOD_IHDR, phys(1, 1, 2), GOOD_IDAT, END), "Invalid PNG pixel-density unit")
refused("density axis 2^31", png(GOOD_IHDR, phys(1, 1 << 31, 1), GOOD_IDAT, END),
        "PNG density axes must be between 0 and 2147483647")
refused("a byte after IEND", png(GOOD_IHDR, GOOD_IDAT, END) + b"\x00", "Unexpected bytes after PNG IEND")
refused("no IEND", png(GOOD_IHDR, GOOD_IDAT), "failed to fill whole buffer", "io")
refused("ends inside a chunk", png(GOOD_IHDR, GOOD_IDAT)[:-3], "failed to fill whole buffer", "io")
# IHDR counts, IEND does not: 65535 chunks pass, 65536 do not.
empty_text = chunk(b"tEXt")
accepted("65535 chunks", png(GOOD_IHDR, empty_text * 65533, GOOD_IDAT, END), RGBA_PIXELS, 3, 2)
refused("65536 chunks", png(GOOD_IHDR, empty_text * 65534, GOOD_IDAT, END), "PNG exceeds the chunk count limit")
# Sound structure that the decoder itself refuses.
refused("bit depth 3", png(ihdr(1, 1, 3, 0), idat_rows([[0]], 8), END), None, "image")
refused("image data not deflate", png(GOOD_IHDR, chunk(b"IDAT", b"not deflate"), END), None, "image")
