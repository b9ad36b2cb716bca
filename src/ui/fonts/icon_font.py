#!/usr/bin/python3
"""The program's icon font, made when the program is built.

build SOURCE TTF CPP: the glyphs of the command icons kept from Debian's
Material Design icon font, the few it lacks drawn here as plain outlines,
named "TaVeLu Symbols"; written as a font file and as a C++ source that
embeds it. check TTF: the font's character map holds exactly the icons.
"""

import math
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

CODE_POINTS = [
    0xE145, 0xE14A, 0xE152, 0xE15A, 0xE15B, 0xE161, 0xE166, 0xE23A, 0xE256, 0xE312,
    0xE31B, 0xE31C, 0xE323, 0xE3AE, 0xE3B8, 0xE3C2, 0xE3E9, 0xE3EC, 0xE3F4, 0xE40A,
    0xE429, 0xE53B, 0xE5C4, 0xE5C8, 0xE5CD, 0xE5D8, 0xE5DB, 0xE5F2, 0xE668, 0xE6D0,
    0xE764, 0xE899, 0xE89C, 0xE89F, 0xE8B8, 0xE8FF, 0xE900, 0xE945, 0xEA10, 0xEAF3,
    0xEB60, 0xEF7A, 0xF090, 0xF097, 0xF7E4, 0xF7E5,
]
FAMILY = "TaVeLu Symbols"


def polygon(pen, points):
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def ring(pen, cx, cy, outer, inner, steps=24):
    # Outer contour clockwise, inner counter-clockwise: the hole stays empty.
    outside = [(round(cx + outer * math.cos(-2 * math.pi * i / steps)),
                round(cy + outer * math.sin(-2 * math.pi * i / steps))) for i in range(steps)]
    inside = [(round(cx + inner * math.cos(2 * math.pi * i / steps)),
               round(cy + inner * math.sin(2 * math.pi * i / steps))) for i in range(steps)]
    polygon(pen, outside)
    polygon(pen, inside)


def bar(pen, x0, y0, x1, y1, width):
    # A stroke from (x0, y0) to (x1, y1) as a clockwise quadrilateral.
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    polygon(pen, [(round(x0 - nx), round(y0 - ny)), (round(x0 + nx), round(y0 + ny)),
                  (round(x1 + nx), round(y1 + ny)), (round(x1 - nx), round(y1 - ny))][::-1])


# The outlines this program draws itself, on a 512-unit square (y up,
# baseline 0 as in the source font, whose icons stand from 0 to 512).
def draw_search(pen):
    ring(pen, 210, 300, 150, 104)
    bar(pen, 315, 195, 450, 60, 56)


def draw_shift(pen):
    polygon(pen, [(256, 456), (448, 256), (336, 256), (336, 72), (176, 72), (176, 256), (64, 256)][::-1])


def draw_eraser(pen):
    polygon(pen, [(300, 448), (464, 284), (260, 80), (96, 244)][::-1])
    polygon(pen, [(60, 56), (452, 56), (452, 16), (60, 16)])


def draw_frame_corners(pen):
    for (x, y, sx, sy) in ((64, 448, 1, -1), (448, 448, -1, -1), (64, 64, 1, 1), (448, 64, -1, 1)):
        pts = [(x, y), (x + sx * 144, y), (x + sx * 144, y + sy * 48), (x + sx * 48, y + sy * 48),
               (x + sx * 48, y + sy * 144), (x, y + sy * 144)]
        clockwise = (sx * sy) > 0
        polygon(pen, pts if clockwise else pts[::-1])


def draw_half_disc(pen, left):
    steps = 16
    arc = []
    for i in range(steps + 1):
        angle = math.pi / 2 + (math.pi * i / steps if left else -math.pi * i / steps)
        arc.append((round(256 + 192 * math.cos(angle)), round(256 + 192 * math.sin(angle))))
    polygon(pen, arc if not left else arc[::-1])
    ring(pen, 256, 256, 192, 160)


OWN_GLYPHS = {
    0xEF7A: draw_search,
    0xE5F2: draw_shift,
    0xE6D0: draw_eraser,
    0xE668: draw_frame_corners,
    0xF7E4: lambda pen: draw_half_disc(pen, True),
    0xF7E5: lambda pen: draw_half_disc(pen, False),
}


def build(source, ttf_out, cpp_out):
    font = TTFont(source)
    present = font.getBestCmap()
    kept = [c for c in CODE_POINTS if c in present]
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=kept)
    subsetter.subset(font)

    order = list(font.getGlyphOrder())
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    units = font["head"].unitsPerEm
    for code in CODE_POINTS:
        if code in kept:
            continue
        draw = OWN_GLYPHS.get(code)
        if draw is None:
            sys.exit("icon_font.py: no outline for U+%04X" % code)
        name = "own%04X" % code
        pen = TTGlyphPen(None)
        draw(pen)
        glyph = pen.glyph()
        glyph.recalcBounds(glyf)
        glyf[name] = glyph
        hmtx[name] = (units, glyph.xMin)
        order.append(name)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code] = name
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    font["post"].formatType = 3.0
    font["maxp"].numGlyphs = len(order)
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "") + "-Regular"
        elif record.nameID == 3:
            record.string = FAMILY + " Regular"
        elif record.nameID == 0:
            record.string = "Subset for the TaVeLu desktop program"
    font.save(ttf_out)

    data = open(ttf_out, "rb").read()
    with open(cpp_out, "w", encoding="ascii") as out:
        out.write("// Made by icon_font.py when the program is built.\n")
        out.write('#include "ui/fonts/icon_font.h"\n\nnamespace tavelu::ui {\n\nnamespace {\n')
        out.write("alignas(4) const unsigned char data[%d] = {\n" % len(data))
        for i in range(0, len(data), 16):
            out.write("  " + ", ".join(str(b) for b in data[i:i + 16]) + ",\n")
        out.write("};\n\n}  // namespace\n\n")
        out.write("std::span<const unsigned char> icon_font_data() { return {data, sizeof data}; }\n\n")
        out.write("}  // namespace tavelu::ui\n")


def check(ttf):
    font = TTFont(ttf)
    cmap = sorted(font.getBestCmap())
    family = font["name"].getDebugName(1)
    problems = []
    if cmap != sorted(CODE_POINTS):
        extra = [hex(c) for c in cmap if c not in CODE_POINTS]
        missing = [hex(c) for c in CODE_POINTS if c not in cmap]
        problems.append("character map differs: extra %s, missing %s" % (extra, missing))
    if family != FAMILY:
        problems.append("family is %r" % family)
    for code, name in font.getBestCmap().items():
        glyph = font["glyf"][name]
        if glyph.numberOfContours == 0:
            problems.append("U+%04X has no outline" % code)
    if problems:
        sys.exit("\n".join(problems))
    print("%d code points, family %s" % (len(cmap), family))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "build":
        build(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        sys.exit("usage: icon_font.py build SOURCE TTF CPP | check TTF")
