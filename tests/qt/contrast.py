#!/usr/bin/env python3
"""Measures a capture of the window's client area: the contrast of each text and of the
board's lines against what is behind them, and which of two stones is the darker.

    contrast.py WINDOW.png start|game

Prints one line a region, "name ratio ink back", then checks the regions that CHECKED names
for the moment captured, at start or in a game: 4.5:1 or more (the credits, which the form
draws pure red on the face colour, 3.4:1, what they have under the default scheme). In a
game, the cell of the black stone at (4, 4) must be darker than that of the
white one at (16, 4). Closes with "N passed, N failed" and exits 1 on a failure.

The ink of a region is its pixel that stands out most from the region's commonest colour, its
background: the core of a stroke, where the glyph covers the pixel whole. Regions are in
client-area pixels, the same on both programs.
"""
import subprocess
import sys
from collections import Counter

# name, x, y, width, height: where each text and the board's lines stand in the window
REGIONS = [
    ("board lines", 11, 8, 304, 304),
    ("label 横坐标", 344, 32, 48, 24),
    ("label 纵坐标", 344, 88, 48, 24),
    ("credits", 336, 168, 192, 48),
    # Inside the first characters of each caption, where its group's frame line is broken
    ("caption 目标位置", 338, 16, 52, 14),
    ("caption 控制", 338, 232, 24, 14),
    ("button 开始/停止", 348, 260, 72, 24),
    ("button 重置", 444, 260, 72, 24),
    ("button 落子", 444, 52, 72, 24),
    ("button 提子", 444, 108, 72, 24),
    ("box 横坐标", 346, 58, 76, 20),
    ("box 纵坐标", 346, 114, 76, 20),
]

# The regions checked at start and in a game: the texts of the controls enabled then (a
# disabled control's grey is what says it is off) and the board's lines.
ALWAYS = ["board lines", "label 横坐标", "label 纵坐标", "credits", "caption 目标位置", "caption 控制"]
CHECKED = {
    "start": ALWAYS + ["button 开始/停止", "button 重置"],
    "game": ALWAYS + ["button 开始/停止", "button 落子", "button 提子", "box 横坐标", "box 纵坐标"],
}


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def read(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return width, height, raw


def pixels(image, x, y, w, h):
    width, _, raw = image
    for row in range(y, y + h):
        for column in range(x, x + w):
            at = 3 * (row * width + column)
            yield raw[at], raw[at + 1], raw[at + 2]


def least(name):
    return 3.4 if name == "credits" else 4.5


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CHECKED:
        sys.exit("usage: contrast.py WINDOW.png start|game")
    image = read(sys.argv[1])
    wanted = CHECKED[sys.argv[2]]
    stones = sys.argv[2] == "game"
    passed = failed = 0
    for name, x, y, w, h in REGIONS:
        region = list(pixels(image, x, y, w, h))
        back = Counter(region).most_common(1)[0][0]
        ink = max(region, key=lambda p: ratio(p, back))
        measured = ratio(ink, back)
        print(f"  {name:18} {measured:5.2f}  ink #{bytes(ink).hex()} on #{bytes(back).hex()}")
        if name in wanted:
            if measured >= least(name):
                passed += 1
            else:
                print(f"FAIL {name}: {measured:.2f} is less than {least(name)}")
                failed += 1

    # Mean luminance of the cells of the black stone at (4, 4) and the white one at (16, 4).
    def mean(column, row):
        cell = list(pixels(image, 16 * column - 5, 16 * row - 8, 16, 16))
        return sum(luminance(p) for p in cell) / len(cell)

    black, white = mean(4, 4), mean(16, 4)
    print(f"  {'stones':18} black {black:.3f}, white {white:.3f} (mean luminance)")
    if stones:
        if black < white:
            passed += 1
        else:
            print("FAIL stones: the black stone is not darker than the white one")
            failed += 1
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
