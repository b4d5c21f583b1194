#!/usr/bin/env python3
"""Draws the Qorvel icon and writes it as PNGs and a Windows .ico.

The picture: a blue paw print (one large pad, four toe pads) inside a round
white speech bubble with a blue rim, on a dark slate square.  Every pixel is
opaque.  Edges are smoothed by sampling each pixel on a regular grid and
averaging the colours of the samples.

    make_icon.py            write resources/icon/qorvel-{16,32,48}.png and qorvel.ico
    make_icon.py --out DIR  write the same files into DIR
    make_icon.py --check    redraw into a temporary folder, compare with the
                            committed files and check the .ico's structure

Only the standard library is used, and only float operations that IEEE 754
rounds exactly (+, -, *, /, sqrt) decide a sample, so every machine draws the
same pixels.  The generated files are committed so builds need no Python.
"""

import argparse
import math
import struct
import sys
import tempfile
import zlib
from pathlib import Path

SIZES = (16, 32, 48)
ICON_DIR = Path(__file__).resolve().parent / "icon"
ICO_NAME = "qorvel.ico"

SLATE = (38, 50, 64)
BLUE = (24, 104, 214)
WHITE = (255, 255, 255)

# Samples per pixel along each axis.
SUPERSAMPLE = 8


def png_name(size):
    return f"qorvel-{size}.png"


# ---------------------------------------------------------------- geometry
# Shapes live in the unit square, (0, 0) top left, y downwards.  Each is a
# signed distance: negative inside, in units of the icon's side.

def circle(cx, cy, r):
    def sd(x, y):
        return math.sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r
    return sd


def ellipse_inside(cx, cy, rx, ry, ux, uy):
    """Inside test of an ellipse whose rx axis points along the unit vector (ux, uy)."""
    def inside(x, y):
        dx, dy = x - cx, y - cy
        a = (dx * ux + dy * uy) / rx
        b = (-dx * uy + dy * ux) / ry
        return a * a + b * b <= 1.0
    return inside


def triangle(p0, p1, p2):
    points = (p0, p1, p2)

    def sd(x, y):
        nearest = math.inf
        inside_sign = 0
        for i in range(3):
            ax, ay = points[i]
            bx, by = points[(i + 1) % 3]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = min(1.0, max(0.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            qx, qy = wx - ex * t, wy - ey * t
            nearest = min(nearest, qx * qx + qy * qy)
            cross = ex * wy - ey * wx
            inside_sign += 1 if cross > 0 else -1
        distance = math.sqrt(nearest)
        return -distance if abs(inside_sign) == 3 else distance
    return sd


def unit(x, y):
    length = math.sqrt(x * x + y * y)
    return x / length, y / length


class Layout:
    """Where the parts of the motif go, in units of the icon's side."""

    def __init__(self, bubble, rim, tail, pad, toes):
        self.bubble = bubble  # (cx, cy, r) of the bubble's outer edge
        self.rim = rim        # width of the blue rim
        self.tail = tail      # three corners of the tail, two of them deep inside the circle
        self.pad = pad        # (cx, cy, rx, ry) of the large pad
        self.toes = toes      # (cx, cy, rx, ry, lean) per toe; lean tilts its top outwards


# Drawn for 32 px and up: round pads and a slim rim.
LARGE = Layout(
    bubble=(0.5, 0.45, 0.40), rim=0.055,
    tail=((0.25, 0.57), (0.45, 0.76), (0.10, 0.94)),
    pad=(0.5, 0.58, 0.150, 0.118),
    toes=((0.325, 0.435, 0.052, 0.068, 0.55), (0.435, 0.335, 0.052, 0.068, 0.12),
          (0.565, 0.335, 0.052, 0.068, -0.12), (0.675, 0.435, 0.052, 0.068, -0.55)),
)

# At 16 px there is room for only a few pixels per pad, so the bubble fills the
# square, the rim is about one pixel and each toe covers two by two whole pixels.
SMALL = Layout(
    bubble=(7.5 / 16, 7.5 / 16, 7.5 / 16), rim=1.1 / 16,
    tail=((2.5 / 16, 10.0 / 16), (6.5 / 16, 13.5 / 16), (0.2 / 16, 15.8 / 16)),
    pad=(7.5 / 16, 10.0 / 16, 3.3 / 16, 2.1 / 16),
    toes=((3.0 / 16, 7.0 / 16, 1.05 / 16, 1.15 / 16, 0.0), (6.0 / 16, 4.0 / 16, 1.05 / 16, 1.2 / 16, 0.0),
          (9.0 / 16, 4.0 / 16, 1.05 / 16, 1.2 / 16, 0.0), (12.0 / 16, 7.0 / 16, 1.05 / 16, 1.15 / 16, 0.0)),
)


class Picture:
    def __init__(self, size):
        layout = SMALL if size <= 16 else LARGE
        self.bubble = circle(*layout.bubble)
        self.tail = triangle(*layout.tail)
        self.rim = layout.rim
        cx, cy, rx, ry = layout.pad
        self.pads = [ellipse_inside(cx, cy, rx, ry, 1.0, 0.0)]
        for cx, cy, rx, ry, lean in layout.toes:
            # rx runs along (1, -lean); with y downwards a positive lean tips the top left.
            self.pads.append(ellipse_inside(cx, cy, rx, ry, *unit(1.0, -lean)))

    def colour(self, x, y):
        outline = min(self.bubble(x, y), self.tail(x, y))
        if outline > 0.0:
            return SLATE
        if outline > -self.rim:
            return BLUE
        for pad in self.pads:
            if pad(x, y):
                return BLUE
        return WHITE


def render(size):
    """Rows of RGBA bytes, top row first."""
    picture = Picture(size)
    n = SUPERSAMPLE
    step = 1.0 / (size * n)
    samples = n * n
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(n):
                y = (py * n + sy + 0.5) * step
                for sx in range(n):
                    r, g, b = picture.colour((px * n + sx + 0.5) * step, y)
                    total[0] += r
                    total[1] += g
                    total[2] += b
            row += bytes((t * 2 + samples) // (2 * samples) for t in total)
            row.append(255)
        rows.append(bytes(row))
    return rows


# ---------------------------------------------------------------- file formats

def png_bytes(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def and_mask_stride(size):
    return (size + 31) // 32 * 4


def ico_image(rows):
    """A BMP-format icon image: header, bottom-up BGRA pixels, an all-clear AND mask."""
    size = len(rows)
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    mask = bytes(and_mask_stride(size) * size)
    # Height counts the pixel rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + mask


def ico_bytes(images):
    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def write_all(folder):
    folder.mkdir(parents=True, exist_ok=True)
    images = []
    for size in SIZES:
        rows = render(size)
        (folder / png_name(size)).write_bytes(png_bytes(rows))
        images.append((size, ico_image(rows)))
    (folder / ICO_NAME).write_bytes(ico_bytes(images))


# ---------------------------------------------------------------- checks
# Readers written against the file formats, not against the writers above, so
# that a fault in a writer shows up as a difference.

class BadFile(Exception):
    pass


def read_png(data):
    """(size, rows of RGBA bytes) of an 8-bit RGBA PNG with unfiltered rows."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BadFile("not a PNG")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise BadFile(f"bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if header is None:
        raise BadFile("no IHDR")
    width, height, depth, colour_type, _, _, interlace = header
    if width != height or depth != 8 or colour_type != 6 or interlace != 0:
        raise BadFile(f"not a square 8-bit RGBA image: {header}")
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    if len(raw) != stride * height:
        raise BadFile("pixel data has the wrong length")
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise BadFile(f"row {y} uses filter {line[0]}")
        rows.append(bytes(line[1:]))
    return width, rows


EXPECTED_IMAGE_BYTES = {16: 1128, 32: 4264, 48: 9640}


def read_ico(data):
    """{size: rows of RGBA bytes, top first} of a .ico of 32-bit BMP images."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise BadFile("not an icon file")
    if count != len(EXPECTED_IMAGE_BYTES):
        raise BadFile(f"{count} images instead of {len(EXPECTED_IMAGE_BYTES)}")
    images = {}
    end_of_directory = 6 + 16 * count
    for i in range(count):
        w, h, colours, _, planes, bpp, length, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        size = w or 256
        if h != w or colours != 0 or planes != 1 or bpp != 32:
            raise BadFile(f"entry {i}: {w}x{h}, {colours} colours, {planes} planes, {bpp} bpp")
        if EXPECTED_IMAGE_BYTES.get(size) != length:
            raise BadFile(f"entry {i}: {size} px image of {length} bytes")
        if offset < end_of_directory or offset + length > len(data):
            raise BadFile(f"entry {i}: image at {offset} outside the file")
        images[size] = read_bmp_image(size, data[offset:offset + length])
    if sorted(images) != sorted(EXPECTED_IMAGE_BYTES):
        raise BadFile(f"sizes {sorted(images)}")
    return images


def read_bmp_image(size, image):
    if image[:8] == b"\x89PNG\r\n\x1a\n":
        raise BadFile(f"{size} px image is PNG, not BMP")
    (header_size, width, height, planes, bpp, compression,
     _, _, _, used, _) = struct.unpack("<IiiHHIIiiII", image[:40])
    if (header_size, width, height, planes, bpp, compression, used) != (40, size, 2 * size, 1, 32, 0, 0):
        raise BadFile(f"{size} px image header {image[:40].hex()}")
    pixel_bytes = size * size * 4
    mask = image[40 + pixel_bytes:]
    if len(mask) != and_mask_stride(size) * size or any(mask):
        raise BadFile(f"{size} px image: AND mask is not {and_mask_stride(size) * size} zero bytes")
    rows = []
    for y in range(size):
        line = image[40 + y * size * 4:40 + (y + 1) * size * 4]
        rgba = bytearray()
        for i in range(0, len(line), 4):
            b, g, r, a = line[i:i + 4]
            rgba += bytes((r, g, b, a))
        rows.append(bytes(rgba))
    rows.reverse()  # stored bottom row first
    return rows


def check_opaque(name, rows):
    for y, row in enumerate(rows):
        for x in range(len(row) // 4):
            if row[4 * x + 3] != 255:
                raise BadFile(f"{name}: pixel ({x}, {y}) has alpha {row[4 * x + 3]}")


def check_folder(folder):
    """Checks the files in folder on their own; returns {size: rows} of the PNGs."""
    icon = read_ico((folder / ICO_NAME).read_bytes())
    pngs = {}
    for size in SIZES:
        width, rows = read_png((folder / png_name(size)).read_bytes())
        if width != size:
            raise BadFile(f"{png_name(size)} is {width} px wide")
        check_opaque(png_name(size), rows)
        check_opaque(f"{ICO_NAME} {size} px", icon[size])
        if icon[size] != rows:
            raise BadFile(f"{ICO_NAME} {size} px image differs from {png_name(size)}")
        pngs[size] = rows
    return pngs


def check(committed):
    """Raises BadFile unless the committed files are well formed and match a fresh drawing."""
    committed_pixels = check_folder(committed)
    with tempfile.TemporaryDirectory() as scratch:
        fresh = Path(scratch)
        write_all(fresh)
        fresh_pixels = check_folder(fresh)
        # The .ico has no compression, so it must match byte for byte; PNGs are
        # compared by pixels, since another zlib may deflate the same rows differently.
        if (fresh / ICO_NAME).read_bytes() != (committed / ICO_NAME).read_bytes():
            raise BadFile(f"{ICO_NAME} is out of date: run make_icon.py")
    for size in SIZES:
        if fresh_pixels[size] != committed_pixels[size]:
            raise BadFile(f"{png_name(size)} is out of date: run make_icon.py")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=ICON_DIR, help="folder to write into")
    parser.add_argument("--check", action="store_true",
                        help="compare the files in --out with a fresh drawing")
    args = parser.parse_args(argv)
    if args.check:
        try:
            check(args.out)
        except (BadFile, OSError, struct.error, zlib.error) as error:
            print(f"icon check failed: {error}", file=sys.stderr)
            return 1
        print(f"icon files in {args.out} are well formed and up to date")
        return 0
    write_all(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
