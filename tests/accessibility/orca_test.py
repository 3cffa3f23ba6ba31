#!/usr/bin/python3
"""What the screen reader itself speaks, read from its debug log.

Run inside a private session bus and X display (see CMakeLists.txt): starts
the accessibility bus, Orca with a home and preferences of its own, then the
program, and walks the trick with the keyboard as a blind user would (Enter
on Next, Space on Draw Six). Orca writes what it speaks to its debug log as
"SPEECH OUTPUT: '...'" lines, in blocks of a file's buffer: it runs here
with that one file written line by line, so that a wait sees each line as it
is spoken. Orca refuses to start beside any other Orca of the same user, on
any display, such as the user's own screen reader; this one has a bus and a
display of its own, so it is told there is none. Orca is ended by its own
process id; when it ends early, what it printed says why.

    orca_test.py PROGRAM
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bus_test  # noqa: E402

HANG = bus_test.HANG
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{.*\})?$", re.M)

# Orca, with its debug log (argv[1]) opened line-buffered.
LINE_BUFFERED_ORCA = """
import builtins, sys
log, real_open = sys.argv[1], builtins.open
def open_(file, mode="r", *args, **kwargs):
    if file == log and mode == "w" and not args:
        kwargs.setdefault("buffering", 1)
    return real_open(file, mode, *args, **kwargs)
builtins.open = open_
sys.argv = ["orca"] + sys.argv[2:]
code = compile(real_open("/usr/bin/orca").read(), "/usr/bin/orca", "exec")
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
exec(code, launcher)
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""


class Orca:
    def __init__(self, home):
        self.log = os.path.join(home, "orca.log")
        self.output = os.path.join(home, "orca.out")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
        with open(self.output, "w") as output:
            self.process = subprocess.Popen([sys.executable, "-c", LINE_BUFFERED_ORCA, self.log,
                                             "--debug-file=" + self.log, "-u", os.path.join(home, "prefs")],
                                            env=env, stdout=output, stderr=subprocess.STDOUT)

    def spoken(self):
        try:
            with open(self.log, errors="replace") as f:
                return [m.group(1) for m in SPOKEN.finditer(f.read())]
        except FileNotFoundError:
            return []

    def wait_for(self, line, before=None):
        """Waits until `line` has been spoken; what came before it."""
        deadline = time.monotonic() + HANG
        while True:
            lines = self.spoken()
            if line in lines:
                return lines[:lines.index(line)]
            if self.process.poll() is not None:
                raise AssertionError("Orca ended (status %s) before it said %r\n%s" % (self.process.returncode, line,
                                                                                       self.last_words()))
            if time.monotonic() > deadline:
                raise AssertionError("never spoken: %r\nspoken: %r\n%s" % (line, lines, self.last_words()))
            time.sleep(0.1)

    def last_words(self):
        """What Orca printed, and the end of its log."""
        with open(self.output, errors="replace") as f:
            printed = f.read()
        try:
            with open(self.log, errors="replace") as f:
                logged = f.readlines()[-40:]
        except FileNotFoundError:
            logged = []
        return "printed:\n%s\nlog:\n%s" % (printed, "".join(logged))

    def end(self):
        if self.process.poll() is not None:
            return
        os.kill(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:  # busy saying goodbye to a bus that is going
            os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait()


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, timeout=HANG)


class SpokenByOrca(unittest.TestCase):
    def test_the_directions_and_the_cards_are_spoken_as_they_come_up(self):
        home = tempfile.mkdtemp(prefix="vanishio-orca-")
        self.addCleanup(shutil.rmtree, home, True)
        bus_test.set_switch(True)
        orca = Orca(home)
        self.addCleanup(orca.end)
        orca.wait_for("Screen reader on.")
        program = bus_test.Program()
        self.addCleanup(program.end)

        directions = ("                         Directions dialog The purpose of this exercise is to see if this "
                      "computer can read your thoughts.  When you begin, six cards will appear.  You will have "
                      "three seconds to select one of the cards and concentrate on it while the computer tries to "
                      "determine which card you have selected.  When you are ready to continue, click on the "
                      "button below.")
        orca.wait_for("Next push button.")
        before = orca.wait_for(directions)
        self.assertEqual(before[-1], "     Vanishio v1.0 frame.")
        key("Return")
        orca.wait_for("Draw Six push button.")
        key("space")
        cards = ("     Select one of the cards dialog Jack of Clubs, King of Diamonds, Queen of Clubs, Jack of Hearts, "
                 "King of Spades, Queen of Hearts.")
        before = orca.wait_for(cards)
        self.assertEqual(before[-2:], ["alert Shuffling Deck and picking six random cards...",
                                       "Shuffling cards.  Please wait....... Remember, you have three seconds to "
                                       "choose."])
        self.assertEqual(orca.spoken().index("Next push button."), orca.spoken().index(directions) + 1)


if __name__ == "__main__":
    bus_test.PROGRAM = sys.argv.pop(1)
    if not os.path.exists("/usr/bin/orca"):
        print("orca is not installed")
        sys.exit(77)
    launcher = bus_test.start_the_accessibility_bus()
    try:
        unittest.main(verbosity=2)
    finally:
        launcher.terminate()
