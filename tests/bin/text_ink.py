"""Where a line of text puts ink, from the font's own metrics, for the
desktop program's hover-text tests.

  text_ink.py SIZE TEXT   prints {"words": [[start, end], ...], "split": S}

The font is the one fontconfig names for "DejaVu Sans", scaled as a
toolkit that maps ascent minus descent to SIZE pixels does. Each word's
ink runs from its first glyph's left bearing to its last glyph's right
edge, in pixels from the first word's ink start; "split" lies between the
widest gap inside a word and the narrowest gap between words.
"""
import json
import subprocess
import sys

from fontTools.ttLib import TTFont

size = float(sys.argv[1])
text = sys.argv[2]
path = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans"], capture_output=True, text=True,
                      check=True).stdout
font = TTFont(path)
cmap = font.getBestCmap()
metrics = font["hmtx"]
glyphs = font["glyf"]
scale = size / (font["hhea"].ascent - font["hhea"].descent)

pen = 0.0
inks = []  # [start, end] of each glyph's ink, None for blanks
for character in text:
    name = cmap[ord(character)]
    advance, _ = metrics[name]
    glyph = glyphs[name]
    if character == " " or not hasattr(glyph, "xMin"):
        inks.append(None)
    else:
        inks.append([pen + glyph.xMin * scale, pen + glyph.xMax * scale])
    pen += advance * scale

words = []
inner = 0.0
current = None
last_end = None
gaps_between = []
for ink in inks:
    if ink is None:
        if current is not None:
            words.append(current)
            current = None
        continue
    if current is None:
        if last_end is not None:
            gaps_between.append(ink[0] - last_end)
        current = list(ink)
    else:
        inner = max(inner, ink[0] - current[1])
        current[1] = max(current[1], ink[1])
    last_end = current[1]
if current is not None:
    words.append(current)
origin = words[0][0]
split = (inner + min(gaps_between)) / 2 if gaps_between else inner + 2
print(json.dumps({"words": [[round(a - origin, 2), round(b - origin, 2)] for a, b in words], "split": round(split, 2)}))
