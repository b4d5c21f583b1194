#!/usr/bin/env python3
"""The icon check accepts the generator's own files and rejects each kind of faulty file."""

import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "resources"))
import make_icon  # noqa: E402


def swap_red_blue(rows):
    out = []
    for row in rows:
        swapped = bytearray(row)
        swapped[0::4], swapped[2::4] = row[2::4], row[0::4]
        out.append(bytes(swapped))
    return out


def with_pixel(rows, x, y, rgba):
    out = list(rows)
    line = bytearray(out[y])
    line[4 * x:4 * x + 4] = bytes(rgba)
    out[y] = bytes(line)
    return out


class Files:
    """The icon files of a folder, as rows of pixels and raw .ico images, to spoil and write back."""

    def __init__(self, rows_by_size):
        self.rows = dict(rows_by_size)
        self.images = {size: make_icon.ico_image(rows) for size, rows in self.rows.items()}
        self.entry_patch = None  # (index, field offset, packed bytes) applied to the .ico directory

    def write(self, folder):
        for size, rows in self.rows.items():
            (folder / make_icon.png_name(size)).write_bytes(make_icon.png_bytes(rows))
        ico = bytearray(make_icon.ico_bytes([(s, self.images[s]) for s in make_icon.SIZES
                                             if s in self.images]))
        if self.entry_patch:
            index, offset, data = self.entry_patch
            start = 6 + 16 * index + offset
            ico[start:start + len(data)] = data
        (folder / make_icon.ICO_NAME).write_bytes(bytes(ico))


def set_header_field(image, offset, fmt, value):
    spoilt = bytearray(image)
    struct.pack_into(fmt, spoilt, offset, value)
    return bytes(spoilt)


def top_down(files):
    files.images[16] = make_icon.ico_image(list(reversed(files.rows[16])))


def rgba_order(files):
    files.images[32] = make_icon.ico_image(swap_red_blue(files.rows[32]))


def translucent_pixel(files):
    # The same see-through pixel in the PNG and the .ico, so only the opacity check can object.
    files.rows[48] = with_pixel(files.rows[48], 0, 0, (38, 50, 64, 254))
    files.images[48] = make_icon.ico_image(files.rows[48])


def mask_set(files):
    image = bytearray(files.images[16])
    image[-1] = 0x80
    files.images[16] = bytes(image)


def height_not_doubled(files):
    files.images[32] = set_header_field(files.images[32], 8, "<i", 32)


def png_inside(files):
    files.images[48] = make_icon.png_bytes(files.rows[48])


def two_images(files):
    del files.images[48]


def entry_24_bpp(files):
    files.entry_patch = (1, 6, struct.pack("<H", 24))


def entry_wrong_length(files):
    files.entry_patch = (0, 8, struct.pack("<I", 1128 + 4))


def png_differs_from_ico(files):
    files.rows[16] = with_pixel(files.rows[16], 8, 8, (0, 0, 0, 255))


class IconCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fresh = {size: make_icon.render(size) for size in make_icon.SIZES}

    def setUp(self):
        scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, scratch)
        self.folder = Path(scratch)

    def test_accepts_the_generated_files(self):
        make_icon.write_all(self.folder)
        make_icon.check(self.folder)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         sorted([make_icon.ICO_NAME] + [make_icon.png_name(s) for s in make_icon.SIZES]))

    def test_rejects_faulty_files(self):
        cases = {
            "ico rows stored top row first": top_down,
            "ico pixels in RGBA order": rgba_order,
            "a pixel not fully opaque": translucent_pixel,
            "AND mask not all clear": mask_set,
            "ico image height not doubled": height_not_doubled,
            "PNG stored inside the ico": png_inside,
            "ico with only two images": two_images,
            "ico entry of 24 bits per pixel": entry_24_bpp,
            "ico entry with the wrong image length": entry_wrong_length,
            "PNG not the same picture as the ico": png_differs_from_ico,
        }
        for name, spoil in cases.items():
            with self.subTest(name):
                files = Files(self.fresh)
                spoil(files)
                files.write(self.folder)
                with self.assertRaises(make_icon.BadFile):
                    make_icon.check_folder(self.folder)

    def test_rejects_well_formed_files_of_another_picture(self):
        # Consistent and opaque, but not what the generator draws: only the redraw catches it.
        files = Files(self.fresh)
        files.rows[32] = with_pixel(files.rows[32], 16, 16, (0, 0, 0, 255))
        files.images[32] = make_icon.ico_image(files.rows[32])
        files.write(self.folder)
        make_icon.check_folder(self.folder)
        with self.assertRaisesRegex(make_icon.BadFile, "out of date"):
            make_icon.check(self.folder)


if __name__ == "__main__":
    unittest.main()
