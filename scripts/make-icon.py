#!/usr/bin/env python3
"""Draws the application icon as SVG: the vector scope on the window's dark grey, with a tilted
stereo figure in the default scheme's colours (knob green, trace white, highlight blue).
Usage: make-icon.py OUT.svg"""
import math
import sys

BACKGROUND = "#1f1f1f"   # the window's dark grey (default scheme)
AXES = "#ffffff"         # primary colour, drawn faint
FIGURE = "#8fbc8f"       # knob colour
TRACE = "#ffffff"        # trace colour at the colour knob's default
HIGHLIGHT = "#6495ed"    # highlight colour
SIZE = 256


def figure_points(count=240):
    """A narrow stereo image leaning to the right: mid strong, side small, a little phase."""
    points = []
    for i in range(count + 1):
        t = 2 * math.pi * i / count
        mid = math.sin(t) + 0.25 * math.sin(3 * t)
        side = 0.32 * math.sin(t + 0.9)
        left, right = mid + side, mid - side
        # Scope convention: left across, right up; the whole figure fits the inner circle.
        x = SIZE / 2 + 62 * left
        y = SIZE / 2 - 62 * right
        points.append((x, y))
    return points


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    c = SIZE / 2
    trace = " ".join(f"{x:.1f},{y:.1f}" for x, y in figure_points())
    svg = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="36" fill="{BACKGROUND}"/>
  <circle cx="{c}" cy="{c}" r="100" fill="none" stroke="{FIGURE}" stroke-width="6"/>
  <g stroke="{AXES}" stroke-opacity="0.35" stroke-width="3">
    <line x1="{c}" y1="34" x2="{c}" y2="{SIZE - 34}"/>
    <line x1="34" y1="{c}" x2="{SIZE - 34}" y2="{c}"/>
  </g>
  <polyline points="{trace}" fill="none" stroke="{HIGHLIGHT}" stroke-opacity="0.55" stroke-width="16" stroke-linejoin="round"/>
  <polyline points="{trace}" fill="none" stroke="{TRACE}" stroke-width="7" stroke-linejoin="round"/>
</svg>
"""
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(svg)


if __name__ == "__main__":
    main()
