#!/usr/bin/env python3
"""Whether a Windows program file whose Authenticode signature was taken off again
(osslsigncode remove-signature) is the unsigned build's file: the same bytes apart from what
signing leaves behind, the PE header's checksum, which the signer recomputes, and the zero
bytes it pads the file with to an 8-byte boundary before the signature. Prints what differs,
or what was set aside, and exits 1 on any other difference.
  tests/pe_same.py [--image] STRIPPED UNSIGNED
--image compares the PE images only (headers and sections), not what is appended after them:
an installer's packed files, which hold signed files when the installer is signed."""
import struct
import sys


def checksum_offset(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("pe_same: not a PE file")
    # The optional header follows the 20-byte file header; its checksum is at 64 in both PE32
    # and PE32+.
    return pe + 24 + 64


def image_end(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    end = struct.unpack_from("<I", data, pe + 24 + 60)[0]  # SizeOfHeaders
    for index in range(sections):
        size, pointer = struct.unpack_from("<II", data, table + 40 * index + 16)
        end = max(end, pointer + size)
    return end


args = sys.argv[1:]
image = args[:1] == ["--image"]
if image:
    args = args[1:]
if len(args) != 2:
    sys.exit(__doc__)
stripped, unsigned = (open(name, "rb").read() for name in args)
notes = []
if image:
    stripped, unsigned = stripped[:image_end(stripped)], unsigned[:image_end(unsigned)]
elif len(stripped) > len(unsigned) and len(stripped) % 8 == 0 and len(stripped) - len(unsigned) < 8 \
        and not any(stripped[len(unsigned):]):
    notes.append(f"{len(stripped) - len(unsigned)} bytes of padding")
    stripped = stripped[:len(unsigned)]
if len(stripped) != len(unsigned):
    print(f"{args[0]} is {len(stripped)} bytes, {args[1]} {len(unsigned)}")
    sys.exit(1)
field = checksum_offset(unsigned)
differing = [i for i in range(len(unsigned)) if stripped[i] != unsigned[i]]
if any(i not in range(field, field + 4) for i in differing):
    print(f"{args[0]} and {args[1]} differ outside the checksum, first at byte {differing[0]},"
          f" {len(differing)} bytes in all")
    sys.exit(1)
if differing:
    notes.append("the checksum")
print(f"{args[0]}: {'the same bytes' if not notes else 'the same bytes apart from ' + ' and '.join(notes)}")
