#!/usr/bin/env python3
"""The Linux program as a screen reader meets it: read through AT-SPI with pyatspi.

Starts the real program with Qt's accessibility switched on, on the X display and session bus
it is given (run-atspi.sh gives it both), and checks the whole accessible tree (roles, names,
states, the board's description), then plays one move from the keyboard alone,
with real key presses, and checks what the accessibility layer was told on the way.

    atspi_test.py <path of qorvel>

Prints one line per failed check and closes with "N passed, N failed"; exits 1 on any failure.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TITLE = "Qorvel V1.10 - Velmar技术组"
NO_GAME, BLACK_TO_MOVE, WHITE_TO_MOVE = "目标位置", "目标位置（黑方执子）", "目标位置（白方执子）"
BOX_DRAWING = set("╔╗╚╝╦╩╠╣╬╋")

# X keysyms of the keys the player presses.
KEY_TAB, KEY_SPACE, KEY_4 = 0xFF09, 0x20, 0x34


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, ok, check, saw=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {check}" + (f" (saw {saw})" if saw != "" else ""), flush=True)
        return ok


class Events:
    """What the program tells the accessibility layer, as a screen reader hears it."""

    KINDS = ("object:property-change:accessible-name",
             "object:property-change:accessible-description",
             "object:state-changed:enabled",
             "object:state-changed:focused",
             "object:text-changed")

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self._on_event, *self.KINDS)

    def _on_event(self, event):
        try:
            source = event.source
            self.seen.append((event.type, source.getRoleName(), source.name, source.description,
                              event.detail1, event.any_data))
        except Exception:  # the source may be gone already; such an event says nothing here
            pass

    def clear(self):
        self.seen.clear()

    def any(self, kind, name=None, description=None, detail1=None):
        for seen_kind, _role, seen_name, seen_description, seen_detail1, _data in self.seen:
            if not seen_kind.startswith(kind):
                continue
            if name is not None and seen_name != name:
                continue
            if description is not None and seen_description != description:
                continue
            if detail1 is not None and seen_detail1 != detail1:
                continue
            return True
        return False

    def summary(self):
        return "; ".join(f"{k} {r} {n!r} {d!r} {d1}" for k, r, n, d, d1, _ in self.seen[-12:])


def pump(seconds=0.0):
    """Lets the session deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_until(condition, limit=10.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        try:
            if condition():
                return True
        except Exception:  # the tree may be in the middle of changing
            pass
        time.sleep(0.05)
    return False


def find_application(process):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        try:
            if application is not None and application.get_process_id() == process.pid:
                return application
        except Exception:
            continue
    return None


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.05)


# The tree as the window shows it: role, name (or a check of it), children. The pointer
# overlay over the board is no part of it.
def credits_name(name):
    return name.count("\n") == 2 and "Velmar" in name


EXPECTED_TREE = ("frame", TITLE, [
    ("label", "棋盘", []),
    ("panel", NO_GAME, [
        ("text", "横坐标", []),
        ("text", "纵坐标", []),
        ("label", "横坐标", []),
        ("push button", "落子", []),
        ("push button", "提子", []),
        ("label", "纵坐标", []),
    ]),
    ("panel", "控制", [
        ("push button", "开始", []),
        ("push button", "重置", []),
    ]),
    ("label", credits_name, []),
    # Where the announcements appear, of no size: nothing a player meets by review or Tab.
    ("status bar", "", [("notification", "", [])]),
    # The window's status, of no size: what the screen reader's status-bar command reads.
    ("status bar", "", []),
])
# The board's review text as its text interface gives it: its words kept apart by spaces, a
# stone's own space a word joiner.
EMPTY_BOARD_TEXT = "棋盘： 空棋盘"
ONE_STONE_TEXT = "棋盘： 黑\u20604,4"


def check_tree(report, accessible, expected, path):
    role, name, children = expected
    seen_role, seen_name = accessible.getRoleName(), accessible.name
    report.expect(seen_role == role, f"{path}: role {role}", seen_role)
    named = name(seen_name) if callable(name) else seen_name == name
    report.expect(named, f"{path}: name", repr(seen_name))
    report.expect(not BOX_DRAWING & set(seen_name + accessible.description),
                  f"{path}: says no line of the board", repr(seen_name[:20]))
    seen_children = list(accessible)
    if not report.expect(len(seen_children) == len(children), f"{path}: {len(children)} children",
                         [c.getRoleName() + " " + repr(c.name[:12]) for c in seen_children]):
        return
    for index, (child, wanted) in enumerate(zip(seen_children, children)):
        label = wanted[1] if isinstance(wanted[1], str) else wanted[0]
        check_tree(report, child, wanted, f"{path} > {label}")


def by_name(frame, role, name):
    for accessible in pyatspi.findAllDescendants(frame, lambda a: a.getRoleName() == role):
        if accessible.name == name:
            return accessible
    return None


def check_states(report, controls, enabled, when):
    for name, accessible in controls.items():
        seen = states(accessible)
        wanted = name in enabled
        report.expect(("enabled" in seen) == wanted and ("sensitive" in seen) == wanted,
                      f"{name} {'enabled' if wanted else 'disabled'} {when}", sorted(seen))


BOUNDARIES = {"character": pyatspi.TEXT_BOUNDARY_CHAR,
              "word start": pyatspi.TEXT_BOUNDARY_WORD_START, "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
              "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
              "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
              "line start": pyatspi.TEXT_BOUNDARY_LINE_START, "line end": pyatspi.TEXT_BOUNDARY_LINE_END}


def check_text_boundaries(report, box):
    """Every boundary question at every offset of a few texts is answered at once: a client that
    asks for the word at the end of the text must not hang the program."""
    Atspi.set_timeout(2000, -1)  # a hang becomes an error after 2 s
    try:
        for content in ("", "4", "19"):
            box.queryEditableText().setTextContents(content)
            if not report.expect(wait_until(lambda: text_of(box) == content, 3), f"the box holds {content!r}",
                                 repr(text_of(box))):
                continue
            text = box.queryText()
            unanswered = []
            for name, boundary in BOUNDARIES.items():
                for offset in range(-1, len(content) + 2):
                    for ask in (text.getTextBeforeOffset, text.getTextAtOffset, text.getTextAfterOffset):
                        try:
                            ask(offset, boundary)
                        except Exception:  # the program did not answer in time
                            unanswered.append(f"{ask.__name__} {name} at {offset}")
            report.expect(not unanswered, f"every boundary of {content!r} is answered", unanswered[:3])
            if unanswered:
                return
        # What the answers are, where they matter to a screen reader.
        box.queryEditableText().setTextContents("19")
        wait_until(lambda: text_of(box) == "19", 3)
        text = box.queryText()
        for ask, offset, boundary, wanted in (
                (text.getTextAtOffset, 2, pyatspi.TEXT_BOUNDARY_WORD_START, ("19", 0, 2)),
                (text.getTextAtOffset, 1, pyatspi.TEXT_BOUNDARY_CHAR, ("9", 1, 2)),
                (text.getTextAtOffset, 2, pyatspi.TEXT_BOUNDARY_CHAR, ("", 2, 2)),
                (text.getTextBeforeOffset, 2, pyatspi.TEXT_BOUNDARY_CHAR, ("9", 1, 2)),
                (text.getTextAfterOffset, 0, pyatspi.TEXT_BOUNDARY_CHAR, ("9", 1, 2)),
                (text.getTextAtOffset, 0, pyatspi.TEXT_BOUNDARY_LINE_START, ("19", 0, 2))):
            seen = tuple(ask(offset, boundary))  # (text, start, end)
            report.expect(seen == wanted, f"{ask.__name__} {offset} of '19' is {wanted}", seen)
        # One attribute run over the whole text, at every offset: Orca speaks the text by its runs.
        runs = {offset: tuple(text.getAttributeRun(offset, False)[1:]) for offset in (0, 1, 2)}
        report.expect(set(runs.values()) == {(0, 2)}, "'19' is one attribute run", runs)
        # A text set through the accessibility layer keeps to the box's limit, as a paste does.
        box.queryEditableText().setTextContents("12345")
        report.expect(wait_until(lambda: text_of(box) == "12", 3), "a text set by a client is cut to 2 bytes",
                      repr(text_of(box)))
    finally:
        Atspi.set_timeout(-1, -1)


def run(program):
    report = Report()
    events = Events()
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        application = None

        def window_ready():
            nonlocal application
            application = find_application(process)
            return application is not None and application.childCount == 1 and \
                application[0].childCount == len(EXPECTED_TREE[2])

        if not report.expect(wait_until(window_ready, 30), "the program's window appears on the AT-SPI bus"):
            return report
        frame = application[0]
        check_tree(report, frame, EXPECTED_TREE, "window")

        board = by_name(frame, "label", "棋盘")
        turn = frame[1]
        box_x, box_y = by_name(frame, "text", "横坐标"), by_name(frame, "text", "纵坐标")
        buttons = {name: by_name(frame, "push button", name) for name in ("开始", "重置", "落子", "提子")}
        report.expect(board.description == "空棋盘", "the empty board is described as such", repr(board.description))
        report.expect(text_of(board) == EMPTY_BOARD_TEXT, "review reads the empty board as its name and 空棋盘",
                      repr(text_of(board)[:20]))
        status = frame[len(EXPECTED_TREE[2]) - 1]
        report.expect({"showing", "visible"} <= states(status), "the status bar says it is shown",
                      sorted(states(status)))
        controls = {"横坐标": box_x, "纵坐标": box_y, **buttons}
        check_states(report, controls, {"开始", "重置"}, "with no game")
        for name, accessible in controls.items():
            report.expect("focusable" in states(accessible), f"{name} takes the focus")
        for label in pyatspi.findAllDescendants(frame, lambda a: a.getRoleName() == "label"):
            report.expect("focusable" not in states(label), f"label {label.name[:6]!r} takes no focus")
        report.expect("focused" in states(buttons["开始"]), "开始 has the focus at start", sorted(states(buttons["开始"])))

        # One move from the keyboard: Space starts the game, Tab reaches the boxes, digits are
        # typed, Tab reaches 落子 and Space puts the stone down.
        events.clear()
        press(KEY_SPACE)
        report.expect(wait_until(lambda: turn.name == BLACK_TO_MOVE), "Space on 开始 starts a game", repr(turn.name))
        report.expect(wait_until(lambda: events.any("object:property-change:accessible-name", name=BLACK_TO_MOVE)),
                      "the turn caption is announced as a name change", events.summary())
        report.expect(wait_until(lambda: events.any("object:state-changed:enabled", name="落子", detail1=1)),
                      "落子 is announced enabled", events.summary())
        check_states(report, {**controls, "开始": by_name(frame, "push button", "停止")},
                     {"横坐标", "纵坐标", "落子", "提子", "开始"}, "during a game")
        report.expect(buttons["开始"].name == "停止", "the start button is renamed 停止", repr(buttons["开始"].name))
        # The group says its caption as the focus enters it; its controls do not say it again.
        report.expect(all(buttons[name].description == "" for name in ("落子", "提子")) and
                      box_x.description == "" and box_y.description == "",
                      "a control in the group is not described by the group's caption",
                      [a.description for a in (buttons["落子"], buttons["提子"], box_x, box_y)])

        for _ in range(3):  # 停止 → 落子 → 提子 → 横坐标
            press(KEY_TAB)
        report.expect(wait_until(lambda: "focused" in states(box_x)), "Tab reaches 横坐标", sorted(states(box_x)))
        report.expect(events.any("object:state-changed:focused", name="横坐标", detail1=1),
                      "the focus on 横坐标 is announced", events.summary())
        press(KEY_4)
        report.expect(wait_until(lambda: text_of(box_x) == "4"), "横坐标 reports the typed 4", repr(text_of(box_x)))
        report.expect(wait_until(lambda: events.any("object:text-changed:insert", name="横坐标")),
                      "typing into 横坐标 is announced", events.summary())
        press(KEY_TAB)
        report.expect(wait_until(lambda: "focused" in states(box_y)), "Tab reaches 纵坐标", sorted(states(box_y)))
        press(KEY_4)
        report.expect(wait_until(lambda: text_of(box_y) == "4"), "纵坐标 reports the typed 4", repr(text_of(box_y)))
        press(KEY_TAB)
        press(KEY_TAB)
        report.expect(wait_until(lambda: "focused" in states(buttons["落子"])), "Tab reaches 落子",
                      sorted(states(buttons["落子"])))

        events.clear()
        press(KEY_SPACE)
        report.expect(wait_until(lambda: board.description == "黑 4,4"), "the board reads 黑 4,4 after the move",
                      repr(board.description))
        report.expect(wait_until(lambda: events.any("object:property-change:accessible-description",
                                                    description="黑 4,4")),
                      "the changed board is announced as a description change", events.summary())
        report.expect(wait_until(lambda: turn.name == WHITE_TO_MOVE), "the turn passes to white", repr(turn.name))
        report.expect(events.any("object:property-change:accessible-name", name=WHITE_TO_MOVE),
                      "the new turn is announced", events.summary())
        report.expect(wait_until(lambda: text_of(box_x) == "" and text_of(box_y) == ""),
                      "both boxes report their text emptied", repr(text_of(box_x)) + " " + repr(text_of(box_y)))
        report.expect(board.name == "棋盘", "the board keeps its name", repr(board.name))
        report.expect(text_of(board) == ONE_STONE_TEXT, "review reads the board's stones", repr(text_of(board)[:20]))
        board_text = board.queryText()
        report.expect(tuple(board_text.getTextAtOffset(4, pyatspi.TEXT_BOUNDARY_WORD_START)) == ("黑\u20604,4", 4, 9),
                      "the stone is one word of the board's text",
                      tuple(board_text.getTextAtOffset(4, pyatspi.TEXT_BOUNDARY_WORD_START)))
        # One attribute run over the whole text: a screen reader builds the line it speaks of them.
        report.expect(tuple(board_text.getAttributeRun(0, False)[1:]) == (0, len(ONE_STONE_TEXT)),
                      "the board's text is one attribute run", tuple(board_text.getAttributeRun(0, False)))
        # A change of a name carries the new name, which a screen reader speaks and keeps.
        renamed = [data for kind, _role, name, _d, _d1, data in events.seen
                   if kind == "object:property-change:accessible-name" and name == WHITE_TO_MOVE]
        report.expect(renamed == [WHITE_TO_MOVE], "the name change carries the new name", renamed)
        described = [data for kind, _role, _n, description, _d1, data in events.seen
                     if kind == "object:property-change:accessible-description" and description == "黑 4,4"]
        report.expect(described == ["黑 4,4"], "a change of the board's words carries them", described)
        report.expect(wait_until(lambda: status.name == "黑 4,4，白方执子"), "the status bar says the move and the turn",
                      repr(status.name))
        # A name written again unchanged would be announced again.
        report.expect(not events.any("object:property-change:accessible-name", name="棋盘") and
                      not events.any("object:property-change:accessible-name", name="横坐标"),
                      "names that did not change are not announced", events.summary())
        check_tree(report, frame, ("frame", TITLE, [
            ("label", "棋盘", []),
            ("panel", WHITE_TO_MOVE, EXPECTED_TREE[2][1][2]),
            ("panel", "控制", [("push button", "停止", []), ("push button", "重置", [])]),
            ("label", credits_name, []),
            ("status bar", "", [("notification", "黑 4,4，白方执子", [])]),
            ("status bar", "黑 4,4，白方执子", []),
        ]), "window after the move")
        check_text_boundaries(report, box_x)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        pyatspi.Registry.deregisterEventListener(events._on_event, *Events.KINDS)
    return report


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_test.py <path of qorvel>", file=sys.stderr)
        return 2
    report = run(sys.argv[1])
    print(f"{report.passed} passed, {report.failed} failed")
    return 0 if report.failed == 0 and report.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
