#!/usr/bin/env python3
"""Finds a picture in a screen capture, pixel for pixel, and measures regions of a capture.

    find_picture.py find SCREEN.png PICTURE.png [X Y W H]
        Prints "LEFT TOP" where PICTURE (or its region X, Y, W, H) stands in SCREEN, as the
        place of PICTURE's own top-left corner; exits 1 when it is nowhere there. Every pixel
        of the region must be the same.
    find_picture.py buttons SCREEN.png LEFT TOP WIDTH
        Counts the buttons of the title bar above a client area (LEFT, TOP, WIDTH): groups of
        columns with ink in its last 100 pixels, over the 20 rows above the frame's edge.
    find_picture.py cell SCREEN.png LEFT TOP PICTURE.png X Y W H
        For the region X, Y, W, H of a client area at LEFT, TOP and of PICTURE: prints the mean
        luminance (0 to 1) of the screen's region and how many of its pixels differ.

The pictures are compared as 8-bit RGB, which ImageMagick's convert hands over.
"""
import subprocess
from collections import Counter
import sys


def load(path):
    # Binary PPM: "P6", width, height, maximum value, then the pixels.
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def row(image, y, x, w):
    width, _, data = image
    start = (y * width + x) * 3
    return data[start:start + w * 3]


def find(screen, picture, region):
    x, y, w, h = region
    width, height, data = screen
    # Searched by its most varied row, which matches in few places.
    anchor = max(range(min(h, 40)), key=lambda dy: len(set(row(picture, y + dy, x, w))))
    wanted = row(picture, y + anchor, x, w)
    at = data.find(wanted)
    while at >= 0:
        pixel = at // 3
        left, top = pixel % width, pixel // width - anchor
        if at % 3 == 0 and left + w <= width and 0 <= top and top + h <= height and all(
                row(screen, top + dy, left, w) == row(picture, y + dy, x, w) for dy in range(h)):
            return left - x, top - y
        at = data.find(wanted, at + 1)
    return None


def luminance(pixel):
    r, g, b = pixel
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255


def mean(image, x, y, w, h):
    values = [luminance(p) for dy in range(h) for p in zip(*[iter(row(image, y + dy, x, w))] * 3)]
    return sum(values) / len(values)


def buttons(image, left, top, width):
    # The buttons sit in the middle of the bar, which is taller than 20 px on every frame here;
    # the frame's own edge is left out. Ink is a pixel that stands out from the bar's commonest
    # colour by more than 0.3 in luminance.
    right = left + width
    rows = range(max(top - 22, 0), max(top - 2, 0))
    columns = range(right - 100, right - 2)
    values = {(x, y): luminance(row(image, y, x, 1)) for x in columns for y in rows}
    back = Counter(round(v, 2) for v in values.values()).most_common(1)[0][0]
    dark = [any(abs(values[x, y] - back) > 0.3 for y in rows) for x in columns]
    groups, gap = 0, 3
    for is_dark in dark:
        if is_dark:
            groups += gap >= 3
            gap = 0
        else:
            gap += 1
    return groups


def main():
    command, path = sys.argv[1], sys.argv[2]
    screen = load(path)
    if command == "find":
        picture = load(sys.argv[3])
        region = tuple(map(int, sys.argv[4:8])) if len(sys.argv) > 4 else (0, 0, picture[0], picture[1])
        place = find(screen, picture, region)
        if place is None:
            return 1
        print(*place)
    elif command == "buttons":
        print(buttons(screen, *map(int, sys.argv[3:6])))
    elif command == "cell":
        left, top = int(sys.argv[3]), int(sys.argv[4])
        picture = load(sys.argv[5])
        x, y, w, h = map(int, sys.argv[6:10])
        differ = sum(row(screen, top + y + dy, left + x, w)[i:i + 3] != row(picture, y + dy, x, w)[i:i + 3]
                     for dy in range(h) for i in range(0, w * 3, 3))
        print(f"{mean(screen, left + x, top + y, w, h):.3f} {differ}")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
