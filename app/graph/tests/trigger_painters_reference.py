# SPDX-License-Identifier: GPL-3.0-or-later
"""Trigger painters as written down: raised shadow lines and dotted print lines.

Reads cases from standard input and prints, per case, what the painters leave behind:
  case NAME SWITCHXY        then "move X Y ROUNDED" and "line X Y END" lines: a polyline of
                            the screen painter; prints "x y rrggbb" for every pixel set
  dotted NAME SWITCHXY PENWIDTH X0 Y0 X1 Y1
                            a dotted line of the print painter; prints "x0 y0 x1 y1" per dot
Each case ends with a line "end".
"""
import sys

NORMAL, HIGHLIGHT, SHADOW, CORNER = (192, 220, 192), (255, 255, 255), (160, 160, 164), (96, 96, 64)
RIGHT, DOWN, LEFT, UP = range(4)
STEP = [(1, 0), (0, 1), (-1, 0), (0, -1)]
LIGHT = [(0, -1), (-1, 0), (0, -1), (-1, 0)]


def add(a, b, k=1):
    return (a[0] + k * b[0], a[1] + k * b[1])


class Canvas:
    def __init__(self):
        self.pixels = {}

    def line(self, color, a, b):
        # From a up to, not including, b; the shadow lines draw axis-parallel lines only.
        assert a[0] == b[0] or a[1] == b[1], (a, b)
        dx = (b[0] > a[0]) - (b[0] < a[0])
        dy = (b[1] > a[1]) - (b[1] < a[1])
        p = a
        while p != b:
            self.pixels[p] = color
            p = (p[0] + dx, p[1] + dy)


class ShadowLines:
    def __init__(self, canvas):
        self.canvas = canvas
        self.new_start, self.rounded, self.last_dir, self.last = True, False, RIGHT, (0, 0)

    def move_to(self, x, y, rounded):
        self.new_start, self.rounded, self.last = True, rounded, (x, y)

    def line_to(self, x, y, end):
        px, py = self.last
        d = RIGHT if x > px else DOWN if y > py else LEFT if x < px else UP
        p, step, light = self.last, STEP[d], LIGHT[d]
        dark = (-light[0], -light[1])
        if self.rounded:
            self.canvas.pixels[add(p, step, -1)] = SHADOW
        e = add((x, y), step)
        if end:
            self.canvas.pixels[e] = SHADOW
        self.canvas.line(NORMAL, p, e)
        continues = not self.new_start
        turn = (d - self.last_dir) % 4
        inverted = d in (DOWN, LEFT)
        s1 = 2 if continues and (turn == 1) == inverted else 0
        self.canvas.line(HIGHLIGHT, add(add(p, light), step, s1), add(e, light))
        s2 = 1 if continues and (turn == 3) == inverted else 0
        self.canvas.line(SHADOW, add(add(p, dark), step, s2), add(e, dark))
        if continues:
            self.canvas.pixels[add(add(p, step, -1), STEP[self.last_dir])] = CORNER
        self.last_dir, self.new_start, self.rounded, self.last = d, False, False, (x, y)


def polyline(name, switch, commands):
    canvas = Canvas()
    lines = ShadowLines(canvas)
    for verb, x, y, flag in commands:
        if switch:
            x, y = y, x
        (lines.move_to if verb == "move" else lines.line_to)(x, y, flag)
    print("case", name)
    for (x, y), (r, g, b) in sorted(canvas.pixels.items()):
        print(x, y, "%02x%02x%02x" % (r, g, b))


def dotted(name, switch, pen_width, x0, y0, x1, y1):
    if switch:
        x0, y0, x1, y1 = y0, x0, y1, x1
    step = 2 * max(1, pen_width)
    print("case", name)
    if x0 == x1:
        for v in range(min(y0, y1), max(y0, y1), step):
            print(x1, v, x1, v + 1)
    elif y0 == y1:
        for v in range(min(x0, x1), max(x0, x1), step):
            print(v, y1, v + 1, y1)


def main():
    commands, header = [], None
    for text in sys.stdin:
        words = text.split()
        if not words:
            continue
        if words[0] == "end":
            if header[0] == "case":
                polyline(header[1], header[2] == "1", commands)
            else:
                dotted(header[1], header[2] == "1", *map(int, header[3:]))
            print("end")
            commands, header = [], None
        elif header is None:
            header = words
        else:
            commands.append((words[0], int(words[1]), int(words[2]), words[3] == "1"))


main()
