#!/usr/bin/python3
"""Adds the ASCII signs the program draws but the packaged DIN face lacks ('#' for sharp notes,
'_' for file names) as plain bars in the face's own stroke weight, so no text falls back to a box.

Usage: add-din-glyphs.py SOURCE.ttf TARGET.ttf
"""
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

STROKE = 164       # thickness of the face's hyphen and equals bars, in font units
ADVANCE = 753      # advance of the digits, so the signs line up with them


def rectangle(pen, x0, y0, x1, y1):
    # Clockwise, as TrueType outer contours go; overlapping bars then simply join.
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def sharp(pen):
    for centre in (285, 505):
        rectangle(pen, centre - STROKE // 2, 120, centre + STROKE // 2, 1314)
    for centre in (470, 930):
        rectangle(pen, 70, centre - STROKE // 2, 683, centre + STROKE // 2)


def underscore(pen):
    rectangle(pen, 0, -250, ADVANCE, -250 + STROKE)


def add_glyph(font, name, codepoint, draw):
    pen = TTGlyphPen(None)
    draw(pen)
    glyph = pen.glyph()
    glyph.recalcBounds(font["glyf"])

    order = font.getGlyphOrder()
    order.append(name)
    font.setGlyphOrder(order)
    font["glyf"][name] = glyph
    font["hmtx"][name] = (ADVANCE, glyph.xMin)

    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[codepoint] = name


def main(source, target):
    # A fixed time stamp keeps the output identical from run to run.
    font = TTFont(source, recalcTimestamp=False)
    cmap = font.getBestCmap()

    for name, codepoint, draw in (("numbersign", 0x23, sharp), ("underscore", 0x5F, underscore)):
        if codepoint not in cmap:
            add_glyph(font, name, codepoint, draw)

    font.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
