#!/usr/bin/env python3
"""Writes the browser page's label face: the Linux program's face, cut down to the characters
the form shows, with the notice of the change its licence asks for.

The characters are those of the GBK texts in the given C++ sources (runs of adjacent string
literals written as escaped bytes that hold a character beyond ASCII; plain ASCII literals are
handler and control names, literals holding raw UTF-8 are control names, none of them shown),
of --text, and the characters a digits-only box takes. The result is a TrueType file; the
build compresses it to WOFF2.

Usage: make_label_face.py --face FILE --output FILE --version VERSION [--text TEXT]... SOURCE...
The change note gives SOURCE_DATE_EPOCH's date when that is set.
Run it with the Python that has fontTools (the one pyftsubset runs with).
"""

import argparse
import os
import time
import re
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    print("make_label_face.py: fontTools is missing: install fonttools (apt-get install fonttools)",
          file=sys.stderr)
    sys.exit(1)

# What a digits-only box takes, and so may show.
TYPED = "0123456789-"
# A literal, or a comment to skip; "prefix" catches u8"", u"", L"" and raw strings.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|(?P<prefix>\b(?:u8|u|U|L|R|u8R|uR|UR|LR))?"(?P<body>(?:[^"\\\n]|\\.)*)"'
                   r"|'(?:[^'\\\n]|\\.)*'", re.S)
ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)")
SIMPLE = {"n": 0x0A, "r": 0x0D, "t": 0x09, "0": 0x00, "\\": 0x5C, '"': 0x22, "'": 0x27, "?": 0x3F,
          "a": 0x07, "b": 0x08, "f": 0x0C, "v": 0x0B}


def fail(message):
    print(f"make_label_face.py: {message}", file=sys.stderr)
    sys.exit(1)


def literal_bytes(body):
    out = bytearray()
    at = 0
    for match in ESCAPE.finditer(body):
        out += body[at:match.start()].encode("ascii")
        escape = match.group(1)
        if escape[0] == "x":
            out.append(int(escape[1:], 16))
        elif escape[0] in "01234567":
            out.append(int(escape, 8))
        elif escape in SIMPLE:
            out.append(SIMPLE[escape])
        else:
            fail(f"unknown escape \\{escape} in a string literal")
        at = match.end()
    out += body[at:].encode("ascii")
    return bytes(out)


def gbk_texts(source):
    """The GBK texts of a C++ source: runs of adjacent escaped-byte literals, joined."""
    texts = []
    run = None
    last_end = 0
    for match in TOKEN.finditer(source):
        body = match.group("body")
        between = source[last_end:match.start()]
        last_end = match.end()
        shown = body is not None and match.group("prefix") is None and body.isascii()
        if not shown:
            if run is not None and not between.strip() and match.group(0).startswith("/"):
                continue  # a comment between literals ends nothing
            if run is not None:
                texts.append(run)
            run = None
            continue
        if run is not None and not between.strip():
            run += literal_bytes(body)
        else:
            if run is not None:
                texts.append(run)
            run = literal_bytes(body)
    if run is not None:
        texts.append(run)
    return texts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--face", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    characters = set(TYPED) | set("".join(args.text))
    for path in args.sources:
        with open(path, encoding="utf-8") as file:
            source = file.read()
        for text in gbk_texts(source):
            if text.isascii():
                continue
            try:
                characters |= set(text.decode("gbk"))
            except UnicodeDecodeError as error:
                fail(f"{path}: a string literal is not GBK ({error}): {text!r}")
    characters = sorted(c for c in characters if c >= " ")

    options = subset.Options()
    options.font_number = 0
    options.drop_tables += ["BDF ", "FFTM", "VORG", "vhea", "vmtx"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(args.face, fontNumber=0, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    missing = [c for c in characters if ord(c) not in font.getBestCmap()]
    if missing:
        fail(f"the face has no glyph for {''.join(missing)!r}")
    # The licence asks each changed file to say how and when it was changed.
    family = font["name"].getDebugName(1)
    when = f"Qorvel {args.version}"
    if os.environ.get("SOURCE_DATE_EPOCH"):
        when += time.strftime(" on %Y-%m-%d", time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"])))
    note = (f"Changed from {family} for {when}: cut down to the {len(characters)} characters its "
            "form shows, its bitmaps and vertical metrics left out, and compressed to WOFF2.")
    for record in font["name"].names:
        if record.nameID == 0 and record.platformID == 3:
            record.string = record.toUnicode() + " " + note
    font["name"].setName(note, 10, 3, 1, 0x409)
    font.save(args.output)
    print(f"make_label_face.py: {len(characters)} characters: {''.join(characters)}")


if __name__ == "__main__":
    main()
