#!/usr/bin/env python3
"""Where two processes' resident memory differs, mapping by mapping.

  QORVEL_SMAPS_OUT=a.smaps build/linux/bench/qorvel_startup_probe   (under an X display)
  QORVEL_SMAPS_OUT=b.smaps build/linux/bench/qt_bare_window
  bench/qt/smaps_diff.py a.smaps b.smaps [rows]

Resident KiB per mapped file (libraries, fonts, caches) or kind ([heap], [anon]), largest
difference first. File pages count: a font's glyphs are read through a mapping of its file.
"""
import collections
import re
import sys

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def resident(path):
    total = collections.Counter()
    status = {}
    name = None
    for line in open(path):
        header = HEADER.match(line)
        if header:
            name = header.group(1) or "[anon]"
        elif line.startswith("Rss:"):
            total[name] += int(line.split()[1])
        elif line.startswith(("VmHWM:", "VmRSS:")):
            key, value = line.split()[:2]
            status[key[:-1]] = int(value)
    return total, status


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    (first, first_status), (second, second_status) = resident(sys.argv[1]), resident(sys.argv[2])
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    for path, status in ((sys.argv[1], first_status), (sys.argv[2], second_status)):
        # A peak above the saved map means something was freed before the first paint.
        print(f"{path}: VmRSS {status.get('VmRSS', '?')} KiB, VmHWM {status.get('VmHWM', '?')} KiB")
    print(f"{'first':>8} {'second':>8} {'diff':>8}  KiB resident")
    print(f"{sum(first.values()):8} {sum(second.values()):8} "
          f"{sum(first.values()) - sum(second.values()):8}  total")
    names = sorted(set(first) | set(second), key=lambda n: -abs(first[n] - second[n]))
    for name in names[:rows]:
        print(f"{first[name]:8} {second[name]:8} {first[name] - second[name]:8}  {name}")


if __name__ == "__main__":
    main()
