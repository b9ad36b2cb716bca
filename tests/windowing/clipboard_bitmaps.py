"""Clipboard bitmaps written apart from the code under test.

Prints one JSON object a line:
- {"name": "dibv5 ...", "pixels": [...], "width", "height", "expected": hex}: the
  bitmap a copy must publish, laid out field by field from the V5 header's table;
- {"name": ..., "data": hex, "width", "height", "pixels": [...]}: a packed bitmap
  (or, with "file": true, a BMP file) and the layer words it must read as.
"""
import json
import struct

LCS_SRGB = 0x73524742  # "sRGB"


def dibv5(width, height, words):
    header = struct.pack(
        "<IiiHHIIiiII",
        124, width, -height, 1, 32, 3, width * height * 4, 0, 0, 0, 0)
    header += struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    header += struct.pack("<I", LCS_SRGB)
    header += b"\0" * 36  # endpoints
    header += struct.pack("<III", 0, 0, 0)  # gamma
    header += struct.pack("<IIII", 4, 0, 0, 0)  # intent, profile data, profile size, reserved
    assert len(header) == 124
    return header + b"".join(struct.pack("<I", w) for w in words)


def info_header(width, height, bits, compression=0, colours=0, size=40, image_size=0):
    h = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size, 0, 0, colours, 0)
    return h


def word(a, r, g, b):
    return (a << 24) | (r << 16) | (g << 8) | b


def pad(row):
    return row + b"\0" * ((-len(row)) % 4)


def rows_to_pixels(rows_top_down):
    return [w for row in rows_top_down for w in row]


def emit(name, data, width, height, rows_top_down, file=False):
    print(json.dumps({"name": name, "data": data.hex(), "width": width, "height": height,
                      "pixels": rows_to_pixels(rows_top_down), "file": file}))


def scale(value, mask):
    if mask == 0:
        return 255
    shift = (mask & -mask).bit_length() - 1
    most = mask >> shift
    return (((value & mask) >> shift) * 255 + most // 2) // most


def main():
    words = [0xFF112233, 0x80445566]
    print(json.dumps({"name": "dibv5 2x1", "pixels": words, "width": 2, "height": 1,
                      "expected": dibv5(2, 1, words).hex()}))

    # 24 bits, 3 x 2, bottom-up: the first stored row is the image's last.
    stored = [[(1, 2, 3), (4, 5, 6), (7, 8, 9)], [(10, 11, 12), (13, 14, 15), (16, 17, 18)]]
    data = info_header(3, 2, 24)
    for row in stored:
        data += pad(b"".join(bytes(bgr) for bgr in row))
    top_down = [[word(255, p[2], p[1], p[0]) for p in row] for row in reversed(stored)]
    emit("24-bit bottom-up 3x2", data, 3, 2, top_down)

    # The same rows top-down (negative height).
    data = info_header(3, -2, 24)
    for row in stored:
        data += pad(b"".join(bytes(bgr) for bgr in row))
    emit("24-bit top-down 3x2", data, 3, 2, [[word(255, p[2], p[1], p[0]) for p in row] for row in stored])

    # 32-bit BI_RGB: the fourth bytes are not alpha.
    quads = [(9, 8, 7, 0x40), (1, 2, 3, 0x00)]
    data = info_header(2, -1, 32) + b"".join(bytes(q) for q in quads)
    emit("32-bit BI_RGB ignores the fourth byte", data, 2, 1, [[word(255, q[2], q[1], q[0]) for q in quads]])

    # The same pixels in a V5 BI_BITFIELDS bitmap with an alpha mask keep alpha.
    v5 = bytearray(dibv5(2, 1, [0] * 2)[:124])
    data = bytes(v5) + b"".join(bytes(q) for q in quads)
    emit("V5 bit fields keep alpha", data, 2, 1, [[word(q[3], q[2], q[1], q[0]) for q in quads]])

    # 16-bit 5-5-5 (BI_RGB): 31 -> 255, 16 -> 132, 1 -> 8.
    values = [(31 << 10) | (16 << 5) | 1, (0 << 10) | (31 << 5) | 16, 0x7FFF, 0x8000]
    data = info_header(4, 1, 16) + b"".join(struct.pack("<H", v) for v in values)
    emit("16-bit 5-5-5", data, 4, 1,
         [[word(255, scale(v, 0x7C00), scale(v, 0x3E0), scale(v, 0x1F)) for v in values]])

    # 16-bit 5-6-5 bit fields after a 40-byte header, with an odd width (stride 8).
    masks = (0xF800, 0x7E0, 0x1F)
    values = [0xFFFF, 0x07E0, 0x8410]
    data = info_header(3, 1, 16, compression=3) + struct.pack("<III", *masks)
    data += pad(b"".join(struct.pack("<H", v) for v in values))
    emit("16-bit 5-6-5 bit fields", data, 3, 1,
         [[word(255, scale(v, masks[0]), scale(v, masks[1]), scale(v, masks[2])) for v in values]])

    # 32-bit 10-10-10-2 bit fields in a 56-byte header (with an alpha mask).
    masks = (0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)
    values = [0xFFFFFFFF, 0x40080201, 0x80000000 | (512 << 20)]
    data = struct.pack("<IiiHHIIiiII", 56, 3, 1, 1, 32, 3, 0, 0, 0, 0, 0) + struct.pack("<IIII", *masks)
    data += b"".join(struct.pack("<I", v) for v in values)
    emit("32-bit 10-10-10-2 bit fields", data, 3, 1,
         [[word(scale(v, masks[3]), scale(v, masks[0]), scale(v, masks[1]), scale(v, masks[2])) for v in values]])

    # 8 bits with colours used 0: a 256-entry table.
    table = [(i, 255 - i, (i * 7) % 256) for i in range(256)]
    indices = [[0, 255, 128], [7, 8, 9]]
    data = info_header(3, 2, 8) + b"".join(bytes((b, g, r, 0x99)) for (r, g, b) in table)
    for row in reversed(indices):
        data += pad(bytes(row))
    emit("8-bit with a full table", data, 3, 2, [[word(255, *table[i]) for i in row] for row in indices])

    # 4 bits, 3 entries, high nibble first, odd width.
    table = [(10, 20, 30), (40, 50, 60), (70, 80, 90)]
    indices = [2, 0, 1]
    data = info_header(3, -1, 4, colours=3) + b"".join(bytes((b, g, r, 0)) for (r, g, b) in table)
    data += pad(bytes([(indices[0] << 4) | indices[1], indices[2] << 4]))
    emit("4-bit, high nibble first", data, 3, 1, [[word(255, *table[i]) for i in indices]])

    # 1 bit, most significant bit first, 10 wide (two bytes of a 4-byte row).
    table = [(0, 0, 0), (255, 255, 255)]
    bits = [1, 0, 1, 1, 0, 0, 0, 1, 0, 1]
    packed = 0
    for b in bits:
        packed = (packed << 1) | b
    packed <<= 6
    data = info_header(10, -1, 1) + b"".join(bytes((b, g, r, 0)) for (r, g, b) in table)
    data += pad(struct.pack(">H", packed))
    emit("1-bit, most significant first", data, 10, 1, [[word(255, *table[i]) for i in bits]])

    # A BMP file whose pixels start after a gap.
    dib = info_header(1, 1, 24)
    pixels = pad(bytes((3, 2, 1)))
    gap = b"\xEE" * 6
    file_header = b"BM" + struct.pack("<IHHI", 14 + len(dib) + len(gap) + len(pixels), 0, 0, 14 + len(dib) + len(gap))
    emit("BMP file with a gap before the pixels", file_header + dib + gap + pixels, 1, 1,
         [[word(255, 1, 2, 3)]], file=True)


main()
