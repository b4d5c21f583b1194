#!/usr/bin/env python3
"""Measures a capture of the window: the contrast of each text and of the board's lines
against what is behind them, and which of two stones is the darker.

    contrast.py WINDOW.png

Prints one line a region, "name ratio ink back", and one line for the stones. The ink of a
region is its pixel that stands out most from the region's commonest colour, its background:
the core of a stroke, where the glyph covers the pixel whole. Regions are in window pixels.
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
    ("caption 目标位置", 334, 16, 196, 14),
    ("caption 控制", 334, 232, 196, 14),
    ("button 开始/停止", 348, 260, 72, 24),
    ("button 重置", 444, 260, 72, 24),
    ("button 落子", 444, 52, 72, 24),
    ("button 提子", 444, 108, 72, 24),
    ("box 横坐标", 346, 58, 76, 20),
    ("box 纵坐标", 346, 114, 76, 20),
]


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


def main():
    image = read(sys.argv[1])
    for name, x, y, w, h in REGIONS:
        region = list(pixels(image, x, y, w, h))
        back = Counter(region).most_common(1)[0][0]
        ink = max(region, key=lambda p: ratio(p, back))
        print(f"{name}\t{ratio(ink, back):.2f}\t#{bytes(ink).hex()}\t#{bytes(back).hex()}")
    # The black stone at (4, 4) and the white one at (16, 4): mean luminance of their cells.
    def mean(column, row):
        cell = list(pixels(image, 16 * column - 5, 16 * row - 8, 16, 16))
        return sum(luminance(p) for p in cell) / len(cell)

    print(f"stones\t{mean(4, 4):.3f}\t{mean(16, 4):.3f}")


if __name__ == "__main__":
    main()
