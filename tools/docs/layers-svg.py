#!/usr/bin/env python3
"""Draws the library layers of cmake/ZvsLayers.cmake as an SVG, bottom layer at the bottom.

    python3 tools/docs/layers-svg.py cmake/ZvsLayers.cmake > docs/images/layers.svg

Each layer is one row of boxes, one box a library folder, followed by the comment above the layer in the
list. A library may use only the rows below its own.
"""
import html
import re
import sys

BOX_H, ROW_GAP, MARGIN, CHAR_W, WIDTH = 22, 6, 12, 7.0, 1400
COLOURS = {"lib": "#dbe9f6", "Flash": "#dbe9f6", "PlugIns": "#eeeeee", "Rendering": "#e3f2df",
           "Command": "#fbe9d0", "GUI": "#f3e0f0", "FancyGUI": "#f3e0f0", "Service": "#fff6c8",
           "app": "#f6d5d5"}


def layers(text):
    body = text[text.index("set(ZVS_LAYERS"):]
    body = body[:body.index(")\n")]
    caption, rows = "", []
    for line in body.splitlines()[1:]:
        line = line.strip()
        if line.startswith("#"):
            caption = (caption + " " + line.lstrip("# ")).strip()
        elif line.startswith('"'):
            rows.append((caption, re.findall(r'"([^"]*)"', line)[0].split("|")))
            caption = ""
    return rows


def colour(folder):
    parts = folder.split("/")
    key = parts[1] if parts[0] == "SourceCode" and len(parts) > 1 else parts[0]
    return COLOURS.get(key, "#ffffff")


def main():
    rows = layers(open(sys.argv[1], encoding="utf-8").read())
    row_h = BOX_H + ROW_GAP
    height = MARGIN * 2 + row_h * len(rows)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="DejaVu Sans, sans-serif">'
           % (WIDTH, height), '<rect width="100%" height="100%" fill="white"/>']
    for n, (caption, folders) in enumerate(rows):
        y = height - MARGIN - (n + 1) * row_h
        out.append('<text x="%d" y="%d" font-size="11" fill="#555">%d</text>' % (MARGIN, y + 15, n + 1))
        x = MARGIN + 24
        for folder in folders:
            name = folder.replace("SourceCode/", "")
            w = max(90, int(len(name) * CHAR_W) + 14)
            out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="4" fill="%s" stroke="#666"/>'
                       % (x, y, w, BOX_H, colour(folder)))
            out.append('<text x="%d" y="%d" font-size="12">%s</text>' % (x + 7, y + 15, html.escape(name)))
            x += w + 8
        if caption:
            room = int((WIDTH - x - MARGIN) / 6)
            short = caption if len(caption) <= room else caption[:room - 3] + "..."
            out.append('<text x="%d" y="%d" font-size="10" fill="#555">%s</text>'
                       % (x + 4, y + 15, html.escape(short)))
    out.append("</svg>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
