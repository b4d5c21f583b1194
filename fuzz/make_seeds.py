#!/usr/bin/env python3
"""Writes the seed inputs under fuzz/corpus/ (run from anywhere; the files are committed).

fuzz_events reads its input through libFuzzer's FuzzedDataProvider: numbers and choices are
taken from the end of the input, texts from the front. The Events class below lays bytes out
that way, so each seed is a readable game rather than opaque bytes: starting a game, moves
typed and picked with the mouse, every kind of refused input, stopping and resetting.
"""

import pathlib

CONTROLS = ["标签1", "分组框1", "编辑框1", "编辑框2", "标签2", "分组框2", "按钮1", "按钮3",
            "按钮4", "按钮5", "标签4", "标签5", "透明标签1"]
CLICK, PRESS, DOUBLE_CLICK, TYPE, PASTE, WRITE, WRITE_POINT, HOLD = range(8)


class Events:
    def __init__(self):
        self.front = bytearray()  # texts, in the order they are read
        self.tail = []            # bytes of numbers, in the order they are read (from the end)

    def _byte(self, value):
        self.tail.append(value & 0xFF)

    def _int32(self, value):
        # A full-range int32 is INT32_MIN plus the next four bytes read as a big-endian number.
        for byte in ((value + 2**31) % 2**32).to_bytes(4, "big"):
            self._byte(byte)

    def _text(self, gbk, limit):
        assert len(gbk) <= limit and b"\\" not in gbk
        self.front += gbk
        if len(gbk) < limit:
            self.front += b"\\;"  # a backslash before any other byte ends a text

    def _event(self, control, op):
        self._byte(CONTROLS.index(control))
        self._byte(op)

    def click(self, button):
        self._event(button, CLICK)
        return self

    def press(self, h, v, keys=0):
        self._event("标签1", PRESS)
        self._byte(1)  # on the overlay
        self._int32(h)
        self._int32(v)
        self._int32(keys)
        return self

    def double_click(self):
        self._event("透明标签1", DOUBLE_CLICK)
        return self

    def type(self, box, text):
        self._event(box, TYPE)
        self._text(text.encode("gbk"), 6)
        return self

    def paste(self, box, text):
        self._event(box, PASTE)
        self._text(text.encode("gbk"), 6)
        return self

    def write(self, box, text):
        self._event("标签1", WRITE)
        self._byte(1 if box == "编辑框1" else 0)
        self._text(text.encode("gbk"), 8)
        if not text:
            self._byte(0)  # write "" rather than no text
        return self

    def point(self, x, y):
        self._event("标签1", WRITE_POINT)
        self._byte(0)  # from the whole range -1 to 21
        self._byte(x + 1)
        self._byte(y + 1)
        return self

    def hold(self, on):
        self._event("标签1", HOLD)
        self._byte(1 if on else 0)
        return self

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.tail))


def move(events, x, y, button="按钮4"):
    return events.type("编辑框1", str(x)).type("编辑框2", str(y)).click(button)


SEEDS_EVENTS = {
    "game": move(move(move(Events().click("按钮1"), 4, 4), 3, 3), 4, 4, "按钮5")
            .press(40, 56).click("按钮4").click("按钮1").click("按钮3"),
    "refusals": move(move(Events().click("按钮1").click("按钮4"), 25, 1), 3, 3)
                .point(3, 3).click("按钮4").point(4, 4).click("按钮4").point(4, 4).click("按钮4")
                .point(5, 5).click("按钮5").point(4, 4).click("按钮5")
                .write("编辑框1", " ").write("编辑框2", "5").click("按钮4"),
    "wide-and-pasted": Events().click("按钮1").paste("编辑框1", "１９").type("编辑框2", "1")
                       .click("按钮4").paste("编辑框1", "3.7").write("编辑框2", "４").click("按钮4")
                       .write("编辑框1", "").click("按钮5"),
    "pointing": Events().press(10, 10).click("按钮1").press(305, 304, 3).double_click()
                .press(0, 65536 + 15).click("按钮4").press(320, 0).click("按钮4"),
    "held": Events().hold(True).click("按钮1").press(0, 0).hold(False).click("按钮1")
            .point(2, 2).hold(True).click("按钮4").hold(False).click("按钮4"),
}


def primitive_seeds():
    empty = bytearray()
    for y in range(1, 20):
        if y > 1:
            empty += b"\r\n"
        for x in range(1, 20):
            if y in (1, 19) and x in (1, 19):
                glyph = {(1, 1): "╔", (19, 1): "╗", (1, 19): "╚", (19, 19): "╝"}[(x, y)]
            elif y == 1:
                glyph = "╦"
            elif y == 19:
                glyph = "╩"
            elif x == 1:
                glyph = "╠"
            elif x == 19:
                glyph = "╣"
            elif x in (4, 10, 16) and y in (4, 10, 16):
                glyph = "╋"
            else:
                glyph = "╬"
            empty += glyph.encode("gbk")
    board = bytearray(empty)
    board[126:128] = "●".encode("gbk")
    return {
        "board": bytes(board),
        "numbers": "　－２１４７４８３６４８ +19 3.9 1e3 ～☆★".encode("gbk"),
        "stones": "●○●".encode("gbk") + b"\xA1",
    }


def main():
    root = pathlib.Path(__file__).resolve().parent / "corpus"
    for target, seeds in (("fuzz_events", {k: v.bytes() for k, v in SEEDS_EVENTS.items()}),
                          ("fuzz_primitives", primitive_seeds())):
        folder = root / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
