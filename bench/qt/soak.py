#!/usr/bin/python3
"""Soak benchmark of the Linux program: long use through real X input, memory as it goes.

    bench/qt/soak.py [--program build/linux/qorvel] [--warm-up 100] [--moves 10000]
                     [--refusals 10000] [--every 1000] [--wrap "heaptrack -o out"]
                     [--most-growth KB]

Starts the program on a virtual display of its own (started by tests/lib.sh) and plays it
with XTest input, as a user would: the coordinates typed into the two boxes and "落子" put a
stone down, a press on the board (which fills both boxes) and "提子" take it off again (a
placement and a removal each count as one action); a click on "落子" with both boxes empty is
a refused placement, whose message box is closed with Enter. Every step waits, with a
time-out, for what it needs on the screen (the stone drawn or gone, the message box open or
closed), so no input is sent ahead of the program.

It prints the resident size of the program once drawn, after the warm-up (half placements and
removals, half refusals), and every `--every` actions of the placement phase and then of the
refusal phase, with the change since the warm-up. A benchmark: it fails when the program does
not do what an action asks and, with --most-growth, when the resident size at any of those
points has grown by more than KB since the warm-up (the bound scripts/test sets: memory that
stays flat over use), with one line naming the figure.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay, error as xerror
from Xlib.ext import xtest

TIMEOUT = 20.0  # seconds any one step may take before the run is given up

# Positions in the window's client area, from the form: the overlay lies at (10, 7) over the
# board, whose first 16-pixel cell begins at (11, 8); the buttons are centred in their rects.
START_BUTTON = (328 + 16 + 40, 232 + 24 + 16)   # 按钮1 in 分组框2
PLACE_BUTTON = (328 + 112 + 40, 16 + 32 + 16)   # 按钮4 in 分组框1
REMOVE_BUTTON = (328 + 112 + 40, 16 + 88 + 16)  # 按钮5 in 分组框1
X_BOX = (328 + 16 + 40, 16 + 40 + 12)           # 编辑框1 in 分组框1
Y_BOX = (328 + 16 + 40, 16 + 96 + 12)           # 编辑框2 in 分组框1


def cell_pixel(x, y, dx, dy):
    """Client position of pixel (dx, dy) of the board cell of point (x, y)."""
    return 11 + 16 * (x - 1) + dx, 8 + 16 * (y - 1) + dy


def press_point(x, y):
    # The centre of the cell: the overlay reports it as h = 16 (x - 1) + 9, which is point x.
    return cell_pixel(x, y, 8, 8)


# A pixel that a stone of either colour covers and that no board line crosses: on the ring
# of "○" and inside the disc of "●", off rows and columns 6 to 9 where every line glyph lies.
def stone_pixel(x, y):
    return cell_pixel(x, y, 12, 12)


def fail(message):
    print(f"soak: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        time.sleep(0.0005)


def descendants(pid):
    """Process ids below `pid`, to find the program under a wrapper such as heaptrack."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def program_pid(launched, program):
    name = os.path.realpath(program)
    for pid in [launched.pid] + descendants(launched.pid):
        try:
            if os.path.realpath(f"/proc/{pid}/exe") == name:
                return pid
        except OSError:
            pass
    return None


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    fail("no VmRSS for the program")


def viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except xerror.BadWindow:  # destroyed since the tree was read
        return False


class Session:
    def __init__(self, name):
        self.x = xdisplay.Display(name)
        self.root = self.x.screen().root
        self.main = None
        self.origin = (0, 0)

    def find_main_window(self):
        def found():
            for child in self.root.query_tree().children:
                attributes = child.get_attributes()
                title = child.get_full_text_property(self.x.intern_atom("_NET_WM_NAME")) or ""
                if attributes.map_state == X.IsViewable and title.startswith("Qorvel"):
                    self.main = child
                    return True
            return False
        wait_for("the main window", found)
        at = self.root.translate_coords(self.main, 0, 0)
        self.origin = (at.x, at.y)

    def pixel(self, point):
        x, y = self.origin[0] + point[0], self.origin[1] + point[1]
        return self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data

    def other_windows(self):
        return [child for child in self.root.query_tree().children
                if child.id != self.main.id and viewable(child)]

    def focus(self):
        focus = self.x.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def click(self, point):
        x, y = self.origin[0] + point[0], self.origin[1] + point[1]
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def key(self, name):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def type(self, text):
        for character in text:
            self.key(character)


class Player:
    """Plays the actions and checks each has its effect on the screen."""

    def __init__(self, session):
        self.s = session
        self.next_point = 0
        self.empty = {}

    def point(self):
        p = self.next_point
        self.next_point = (p + 1) % 361
        return p % 19 + 1, p // 19 + 1

    def place_and_remove(self):
        # The stone goes down at typed coordinates and comes off at a pressed point, so both
        # ways of naming a point are used as often.
        x, y = self.point()
        where = stone_pixel(x, y)
        empty = self.s.pixel(where)
        self.s.click(X_BOX)
        self.s.type(str(x))
        self.s.click(Y_BOX)
        self.s.type(str(y))
        self.s.click(PLACE_BUTTON)
        wait_for(f"a stone at ({x},{y})", lambda: self.s.pixel(where) != empty)
        self.s.click(press_point(x, y))
        self.s.click(REMOVE_BUTTON)
        wait_for(f"the stone at ({x},{y}) to go", lambda: self.s.pixel(where) == empty)

    def refuse(self):
        self.s.click(PLACE_BUTTON)  # both boxes are empty after every move
        boxes = []

        def box_shown():
            boxes[:] = self.s.other_windows()
            return len(boxes) == 1
        wait_for("the message box", box_shown)
        box = boxes[0].id
        wait_for("the message box to take the focus", lambda: self.s.focus() == box)
        self.s.key("Return")
        wait_for("the message box to close", lambda: not self.s.other_windows())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/linux/qorvel")
    parser.add_argument("--warm-up", type=int, default=100)
    parser.add_argument("--moves", type=int, default=10000)
    parser.add_argument("--refusals", type=int, default=10000)
    parser.add_argument("--every", type=int, default=1000)
    parser.add_argument("--wrap", default="", help="command to start the program under")
    parser.add_argument("--most-growth", type=int, metavar="KB",
                        help="fail when the resident size grows by more than KB after the warm-up")
    options = parser.parse_args()
    if not os.access(options.program, os.X_OK):
        fail(f"{options.program} is not built: cmake --preset linux && cmake --build --preset linux")

    if os.environ.get("QORVEL_SOAK_SCREEN") is None:
        # Runs itself again on a virtual screen of its own, the one the test scripts use.
        library = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "lib.sh")
        with tempfile.TemporaryDirectory() as screen:
            environment = dict(os.environ, QORVEL_SOAK_SCREEN=screen)
            sys.exit(subprocess.call([library, "on_xvfb", screen, sys.executable, *sys.argv],
                                     env=environment))
    name = os.environ["DISPLAY"]
    runtime = tempfile.TemporaryDirectory()
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime.name)
    launched = subprocess.Popen(options.wrap.split() + [options.program], env=environment)
    try:
        session = Session(name)
        session.find_main_window()
        pid = program_pid(launched, options.program)
        if pid is None:
            fail("cannot find the program's process")
        # Drawn once the corner of the board shows its outer line beside its empty channel.
        wait_for("the first paint", lambda: session.pixel(cell_pixel(1, 1, 6, 6)) !=
                 session.pixel(cell_pixel(1, 1, 7, 7)))
        started = resident_kb(pid)
        player = Player(session)
        session.click(START_BUTTON)
        for action in range(0, options.warm_up, 2):
            if action % 4 == 0:
                player.place_and_remove()
            else:
                player.refuse()
                player.refuse()
        base = resident_kb(pid)
        print(f"{'phase':<24}{'actions':>8}{'resident kB':>13}{'change kB':>11}")
        print(f"{'at start':<24}{0:>8}{started:>13}{started - base:>11}")
        print(f"{'after warm-up':<24}{options.warm_up:>8}{base:>13}{0:>11}", flush=True)
        done = 0
        most = (0, "after warm-up", options.warm_up)  # the largest growth, where it was seen
        for phase, count, act, per in (("placements, removals", options.moves,
                                        player.place_and_remove, 2),
                                       ("refused placements", options.refusals, player.refuse, 1)):
            for action in range(per, count + 1, per):
                act()
                if action % options.every == 0 or action == count:
                    now = resident_kb(pid)
                    print(f"{phase:<24}{action:>8}{now:>13}{now - base:>11}", flush=True)
                    most = max(most, (now - base, phase, action))
            done += count
        session.key("Escape")
        code = launched.wait(timeout=TIMEOUT)
        if code != 0:
            fail(f"the program exited with {code} after Esc")
        print(f"{done} actions after the warm-up")
        if options.most_growth is not None and most[0] > options.most_growth:
            fail(f"the resident size grew by {most[0]} kB after the warm-up (at {most[2]} {most[1]}), "
                 f"more than {options.most_growth} kB: memory is left behind on every action")
    finally:
        if launched.poll() is None:
            launched.send_signal(signal.SIGTERM)
            launched.wait()
        runtime.cleanup()


if __name__ == "__main__":
    main()
