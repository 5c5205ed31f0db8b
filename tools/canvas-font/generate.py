#!/usr/bin/env python3
"""Writes the glyph tables of the canvas's built-in vector fonts (VS_FontGlyphs.cpp).

    python3 tools/canvas-font/generate.py > SourceCode/Rendering/CanvasRend/VS_FontGlyphs.cpp

The stroke font is drawn here by hand on a grid 0..5 wide and 0..9 high (base line at 2, capitals up to 8,
descenders down to 0). The outline and filled fonts are the same strokes widened into quadrilaterals, in
units of 1/1000 of the font size: closed outlines for the outline font, four-vertex triangle strips for the
filled one.

A table is a sequence of glyph records of 769 integers: the character code, then up to 256 commands of
(operation, x, y): 1 begin a contour, 2 continue it, 3 continue and end it, 4 advance (x is the width, ends
the glyph), 0 end of the glyph. The record of code 256 ends the table.
"""

import math

# Code: polylines separated by "|", points "x,y" separated by spaces. Advance 6 unless listed in WIDE.
STROKES = {
    ' ': '',
    '!': '2,8 2,4|2,3 2,2',
    '"': '1,8 1,6|3,8 3,6',
    '#': '1,2 1,8|3,2 3,8|0,4 4,4|0,6 4,6',
    '$': '4,7 1,7 0,6 1,5 3,5 4,4 3,3 0,3|2,9 2,1',
    '%': '0,2 4,8|0,8 1,8 1,7 0,7 0,8|3,3 4,3 4,2 3,2 3,3',
    '&': '4,2 1,6 1,7 2,8 3,7 3,6 0,4 0,3 1,2 2,2 4,4',
    "'": '2,8 2,6',
    '(': '3,9 2,8 1,6 1,4 2,2 3,1',
    ')': '1,9 2,8 3,6 3,4 2,2 1,1',
    '*': '2,7 2,3|0,6 4,4|0,4 4,6',
    '+': '2,7 2,3|0,5 4,5',
    ',': '2,3 2,2 1,1',
    '-': '0,5 4,5',
    '.': '1,2 2,2',
    '/': '0,2 4,8',
    '0': '1,2 0,3 0,7 1,8 3,8 4,7 4,3 3,2 1,2|0,3 4,7',
    '1': '1,2 3,2|2,2 2,8 1,7',
    '2': '0,7 1,8 3,8 4,7 4,6 0,2 4,2',
    '3': '0,7 1,8 3,8 4,7 4,6 3,5 1,5|3,5 4,4 4,3 3,2 1,2 0,3',
    '4': '3,2 3,8 0,4 4,4',
    '5': '4,8 0,8 0,5 3,5 4,4 4,3 3,2 0,2',
    '6': '4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3 4,4 3,5 0,5',
    '7': '0,8 4,8 1,2',
    '8': '1,5 0,6 0,7 1,8 3,8 4,7 4,6 3,5 1,5 0,4 0,3 1,2 3,2 4,3 4,4 3,5',
    '9': '4,5 1,5 0,6 0,7 1,8 3,8 4,7 4,3 3,2 1,2 0,3',
    ':': '2,6 2,5|2,3 2,2',
    ';': '2,6 2,5|2,3 2,2 1,1',
    '<': '4,8 0,5 4,2',
    '=': '0,4 4,4|0,6 4,6',
    '>': '0,8 4,5 0,2',
    '?': '0,7 1,8 3,8 4,7 4,6 2,4 2,3|2,2 2,1',
    '@': '3,4 2,4 2,5 3,5 3,4 4,4 4,7 3,8 1,8 0,7 0,3 1,2 4,2',
    'A': '0,2 0,6 2,8 4,6 4,2|0,5 4,5',
    'B': '0,2 0,8 3,8 4,7 4,6 3,5 0,5|3,5 4,4 4,3 3,2 0,2',
    'C': '4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3',
    'D': '0,2 0,8 3,8 4,7 4,3 3,2 0,2',
    'E': '4,8 0,8 0,2 4,2|0,5 3,5',
    'F': '4,8 0,8 0,2|0,5 3,5',
    'G': '4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3 4,5 2,5',
    'H': '0,2 0,8|4,2 4,8|0,5 4,5',
    'I': '1,8 3,8|2,8 2,2|1,2 3,2',
    'J': '4,8 4,3 3,2 1,2 0,3',
    'K': '0,2 0,8|4,8 0,4|1,5 4,2',
    'L': '0,8 0,2 4,2',
    'M': '0,2 0,8 2,5 4,8 4,2',
    'N': '0,2 0,8 4,2 4,8',
    'O': '1,2 0,3 0,7 1,8 3,8 4,7 4,3 3,2 1,2',
    'P': '0,2 0,8 3,8 4,7 4,6 3,5 0,5',
    'Q': '1,2 0,3 0,7 1,8 3,8 4,7 4,3 3,2 1,2|2,4 4,2',
    'R': '0,2 0,8 3,8 4,7 4,6 3,5 0,5|2,5 4,2',
    'S': '4,7 3,8 1,8 0,7 0,6 1,5 3,5 4,4 4,3 3,2 1,2 0,3',
    'T': '0,8 4,8|2,8 2,2',
    'U': '0,8 0,3 1,2 3,2 4,3 4,8',
    'V': '0,8 2,2 4,8',
    'W': '0,8 1,2 2,5 3,2 4,8',
    'X': '0,8 4,2|0,2 4,8',
    'Y': '0,8 2,5 4,8|2,5 2,2',
    'Z': '0,8 4,8 0,2 4,2',
    '[': '3,9 1,9 1,1 3,1',
    '\\': '0,8 4,2',
    ']': '1,9 3,9 3,1 1,1',
    '^': '0,6 2,8 4,6',
    '_': '0,1 4,1',
    '`': '1,8 2,7',
    'a': '1,6 3,6 4,5 4,2|4,4 1,4 0,3 1,2 4,2',
    'b': '0,8 0,2 3,2 4,3 4,5 3,6 0,6',
    'c': '4,6 1,6 0,5 0,3 1,2 4,2',
    'd': '4,8 4,2 1,2 0,3 0,5 1,6 4,6',
    'e': '0,4 4,4 4,5 3,6 1,6 0,5 0,3 1,2 4,2',
    'f': '4,8 2,8 1,7 1,2|0,6 3,6',
    'g': '4,6 1,6 0,5 0,3 1,2 4,2|4,6 4,1 3,0 0,0',
    'h': '0,8 0,2|0,6 3,6 4,5 4,2',
    'i': '2,6 2,2|2,8 2,7',
    'j': '3,6 3,1 2,0 0,0|3,8 3,7',
    'k': '0,8 0,2|4,6 0,3|1,4 4,2',
    'l': '1,8 2,8 2,2|1,2 3,2',
    'm': '0,2 0,6|0,5 1,6 2,5 2,2|2,5 3,6 4,5 4,2',
    'n': '0,2 0,6|0,5 1,6 3,6 4,5 4,2',
    'o': '1,2 0,3 0,5 1,6 3,6 4,5 4,3 3,2 1,2',
    'p': '0,0 0,6 3,6 4,5 4,3 3,2 0,2',
    'q': '4,0 4,6 1,6 0,5 0,3 1,2 4,2',
    'r': '0,2 0,6|0,5 1,6 4,6',
    's': '4,6 1,6 0,5 1,4 3,4 4,3 3,2 0,2',
    't': '1,8 1,3 2,2 4,2|0,6 3,6',
    'u': '0,6 0,3 1,2 4,2|4,6 4,2',
    'v': '0,6 2,2 4,6',
    'w': '0,6 1,2 2,4 3,2 4,6',
    'x': '0,6 4,2|0,2 4,6',
    'y': '0,6 2,2|4,6 2,2 1,0',
    'z': '0,6 4,6 0,2 4,2',
    '{': '3,9 2,8 2,6 1,5 2,4 2,2 3,1',
    '|': '2,9 2,0',
    '}': '1,9 2,8 2,6 3,5 2,4 2,2 1,1',
    '~': '0,5 1,6 3,5 4,6',
}
WIDE = set('MWmw@%')

# Codes below the space: marks for the grids and rulers (arrows, boxes, ticks).
CONTROL_MARKS = {
    1: '0,5 4,5|2,7 4,5 2,3',      # arrow right
    2: '4,5 0,5|2,7 0,5 2,3',      # arrow left
    3: '2,2 2,8|0,6 2,8 4,6',      # arrow up
    4: '2,8 2,2|0,4 2,2 4,4',      # arrow down
    5: '0,2 4,2 4,6 0,6 0,2',      # box
    6: '2,2 4,4 2,6 0,4 2,2',      # diamond
    7: '0,2 4,2 2,6 0,2',          # triangle up
    8: '0,6 4,6 2,2 0,6',          # triangle down
    10: '0,4 1,3 4,7',             # tick mark
    11: '0,2 4,6|0,6 4,2',         # cross
    12: '2,2 2,8',                 # vertical rule
    14: '0,5 4,5',                 # horizontal rule
    15: '0,2 0,8 4,8',             # corner
    16: '1,2 0,3 0,5 1,6 3,6 4,5 4,3 3,2 1,2',  # ring
}


def polylines(text):
    lines = []
    for part in text.split('|'):
        part = part.strip()
        if not part:
            continue
        points = [tuple(int(v) for v in p.split(',')) for p in part.split()]
        assert len(points) >= 2, part
        lines.append(points)
    return lines


def stroke_commands(lines, advance):
    cmds = []
    for points in lines:
        cmds.append((1,) + points[0])
        for p in points[1:-1]:
            cmds.append((2,) + p)
        cmds.append((3,) + points[-1])
    cmds.append((4, advance, 0))
    return cmds


# Grid to 1/1000 of the font size, and half the width of a widened stroke.
X_UNIT = 150
Y_UNIT = 101
HALF_WIDTH = 16


def quads(lines):
    for points in lines:
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            ax, ay = x0 * X_UNIT, (y0 - 2) * Y_UNIT
            bx, by = x1 * X_UNIT, (y1 - 2) * Y_UNIT
            dx, dy = bx - ax, by - ay
            length = math.hypot(dx, dy)
            nx, ny = -dy / length * HALF_WIDTH, dx / length * HALF_WIDTH
            yield ((round(ax + nx), round(ay + ny)), (round(ax - nx), round(ay - ny)),
                   (round(bx + nx), round(by + ny)), (round(bx - nx), round(by - ny)))


def outline_commands(lines, advance):
    cmds = []
    for a_plus, a_minus, b_plus, b_minus in quads(lines):
        cmds += [(1,) + a_plus, (2,) + b_plus, (2,) + b_minus, (3,) + a_minus]
    cmds.append((4, advance, 0))
    return cmds


def filled_commands(lines, advance):
    cmds = []
    for a_plus, a_minus, b_plus, b_minus in quads(lines):
        cmds += [(1,) + a_plus, (2,) + a_minus, (2,) + b_plus, (3,) + b_minus]
    cmds.append((4, advance, 0))
    return cmds


def record(code, cmds):
    assert len(cmds) <= 256, code
    values = [code] + [v for c in cmds for v in c]
    return '    {' + ', '.join(str(v) for v in values) + '},'


def main():
    stroke = []
    for code in range(1, 127):
        if code in (9, 13):
            continue
        if code < 32:
            text = CONTROL_MARKS.get(code, '0,2 4,2 4,6 0,6 0,2')
            stroke.append(record(code, stroke_commands(polylines(text), 6)))
        else:
            ch = chr(code)
            advance = 7 if ch in WIDE else 6
            stroke.append(record(code, stroke_commands(polylines(STROKES[ch]), advance)))
    outline = []
    filled = []
    for code in range(32, 127):
        ch = chr(code)
        advance = 250 if ch == ' ' else (7 if ch in WIDE else 6) * X_UNIT
        lines = polylines(STROKES[ch])
        outline.append(record(code, outline_commands(lines, advance)))
        filled.append(record(code, filled_commands(lines, advance)))

    print('// Generated by tools/canvas-font/generate.py; do not edit.')
    print('// The glyph tables of the canvas fonts: records of 769 integers (code, then commands of operation, x, y).')
    print()
    print('#include "VS_FontGlyphs.h"')
    print()
    print('// clang-format off')
    for name, rows in (('kStrokeGlyphs', stroke), ('kOutlineGlyphs', outline), ('kFilledGlyphs', filled)):
        print(f'extern int const {name}[][769];')
        print(f'int const {name}[][769] = {{')
        print('\n'.join(rows))
        print('    {256},')
        print('};')
        print()
    print('// clang-format on')
    print()
    print('int const* VS_FontGlyphTable(int type)')
    print('{')
    print('    switch (type)')
    print('    {')
    print('    case 0:')
    print('        return kStrokeGlyphs[0];')
    print('    case 2:')
    print('        return kFilledGlyphs[0];')
    print('    default:')
    print('        return kOutlineGlyphs[0];')
    print('    }')
    print('}')


if __name__ == '__main__':
    main()
