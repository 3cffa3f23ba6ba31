#!/usr/bin/python3
"""The program as an assistive tool sees it, over the accessibility bus.

Run inside a private session bus and X display (run-bus-test.sh): this
starts the accessibility bus there (at-spi2-core's launcher, which starts
the registry), turns assistive technology on, and reads the program through
libatspi, as a screen reader does. Each test starts the program anew and
waits for what it asserts, with a bound that only catches a hang.

    bus_test.py PROGRAM [unittest arguments]
"""

import os
import signal
import subprocess
import sys
import time
import unittest

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib  # noqa: E402
except (ImportError, ValueError):
    print("python3-gi and gir1.2-atspi-2.0 are not installed")
    sys.exit(77)

PROGRAM = None
LAUNCHER = None  # the accessibility bus's launcher of the moment
HANG = 60  # seconds; only a hang takes this long


def session_bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def bus_name_has_owner(bus, name):
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), None, 0, -1, None)
    return reply.unpack()[0]


def name_has_owner(name):
    return bus_name_has_owner(session_bus(), name)


def accessibility_bus_address():
    return session_bus().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None, 0, -1,
                                   None).unpack()[0]


def accessibility_bus():
    address = accessibility_bus_address()
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def registry_pid(bus):
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "StartServiceByName",
                  GLib.Variant("(su)", ("org.a11y.atspi.Registry", 0)), None, 0, -1, None)
    return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)), None, 0, -1,
                         None).unpack()[0]


def registered_pids(bus):
    """The processes of the applications on the registry, asked of it directly."""
    apps = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible",
                         "GetChildren", None, None, 0, -1, None).unpack()[0]
    return [bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), None, 0, -1, None).unpack()[0]
            for name, _ in apps]


def registered_names(bus):
    """The names of the applications on the registry, asked of it directly."""
    root = "/org/a11y/atspi/accessible/root"
    apps = bus.call_sync("org.a11y.atspi.Registry", root, "org.a11y.atspi.Accessible", "GetChildren", None, None, 0,
                         -1, None).unpack()[0]
    names = []
    for name, path in apps:
        names.append(bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), None, 0, -1,
                                   None).unpack()[0])
    return names


def set_switch(on):
    """On: assistive technology on. Off: that and the screen reader's own switch."""
    for name in ("IsEnabled",) if on else ("IsEnabled", "ScreenReaderEnabled"):
        session_bus().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                                GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", on))), None, 0, -1,
                                None)


def wait_until(condition, what):
    """Runs the main loop until condition() holds; fails on a hang."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + HANG
    while True:
        while context.pending():
            context.iteration(False)
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("never happened: " + what)
        context.iteration(False)
        time.sleep(0.02)


def describe(accessible):
    try:
        return (accessible.get_role_name(), accessible.get_name())
    except GLib.Error:
        return ("gone", "")


class Events:
    """Every event of the kinds asked for, in the order they came."""

    def __init__(self, kinds):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.kinds = kinds
        for kind in kinds:
            self.listener.register(kind)

    def on_event(self, event):
        app = event.source.get_application() if event.source else None
        if app is None or app.get_name() != "vanishio":
            return
        self.seen.append((event.type, event.detail1) + describe(event.source))

    def close(self):
        for kind in self.kinds:
            self.listener.deregister(kind)


def the_program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "vanishio":
            return app
    return None


def window_named(app, title):
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and window.get_name().strip() == title:
            return window
    return None


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


def wait_for_window(program, title):
    """A window of `program` with that title on the display, waiting for it. Asked again and again: a
    search that meets a window as it goes ends with nothing."""
    search = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(program.process.pid), "--name", title]
    found = wait_until(lambda: subprocess.run(search, capture_output=True, timeout=HANG).stdout.split(),
                       "a window " + title)
    return found[0]


class Program:
    def __init__(self, env=None):
        self.process = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
        out, err = self.process.communicate(timeout=HANG)
        return out + err


class LaterOn(unittest.TestCase):
    def test_an_accessibility_bus_that_starts_after_the_program_is_found(self):
        # As when the screen reader, and with it the bus, is started later.
        global LAUNCHER
        # The bus itself gone too, not only its launcher: the bus takes its socket with it when it ends, and the
        # next one listens on the same path.
        options = accessibility_bus_address().partition(":")[2]
        socket = dict(option.split("=", 1) for option in options.split(",")).get("path", "")
        LAUNCHER.terminate()
        LAUNCHER.wait(timeout=HANG)
        wait_until(lambda: not name_has_owner("org.a11y.Bus") and not os.path.exists(socket),
                   "the accessibility bus gone")
        program = Program()
        self.addCleanup(program.end)
        wait_for_window(program, "Directions")
        LAUNCHER = start_the_accessibility_bus()
        set_switch(True)
        wait_until(lambda: program.process.pid in registered_pids(accessibility_bus()), "on the registry")


class OnTheBus(unittest.TestCase):
    def setUp(self):
        set_switch(True)
        self.program = Program()
        self.addCleanup(self.program.end)

    def directions(self):
        return wait_until(lambda: (app := the_program()) and window_named(app, "Directions"),
                          "the Directions window on the registry")

    def test_found_on_the_registry_with_the_directions_tree(self):
        window = self.directions()
        app = window.get_application()
        self.assertEqual(app.get_name(), "vanishio")
        self.assertEqual(app.get_role(), Atspi.Role.APPLICATION)
        self.assertEqual(app.get_toolkit_name(), "vanishio")

        self.assertEqual(window.get_role(), Atspi.Role.DIALOG)
        self.assertEqual(window.get_name(), "                         Directions")
        self.assertEqual(describe(window.get_parent()), ("application", "vanishio"))
        label, button = children(window)
        self.assertEqual(label.get_role(), Atspi.Role.LABEL)
        self.assertTrue(Atspi.Text.get_text(label, 0, -1).startswith("The purpose of this exercise is to see"))
        self.assertEqual(Atspi.Text.get_character_count(label), 325)
        self.assertEqual(button.get_role(), Atspi.Role.PUSH_BUTTON)
        self.assertEqual(button.get_name(), "Next")
        self.assertEqual(Atspi.Action.get_n_actions(button), 1)
        self.assertEqual(Atspi.Action.get_action_name(button, 0), "click")
        states = button.get_state_set()
        self.assertTrue(states.contains(Atspi.StateType.FOCUSABLE))
        wait_until(lambda: button.get_state_set().contains(Atspi.StateType.FOCUSED), "the button focused")

        # In screen coordinates, the button inside its window, the window on the screen.
        outer = window.get_extents(Atspi.CoordType.SCREEN)
        inner = button.get_extents(Atspi.CoordType.SCREEN)
        self.assertEqual((outer.width, outer.height), (345, 190))
        self.assertEqual((inner.x - outer.x, inner.y - outer.y, inner.width, inner.height), (128, 152, 81, 33))
        self.assertTrue(0 <= outer.x and outer.x + outer.width <= 1024 and 0 <= outer.y and outer.y + 190 <= 768)

    def test_a_window_is_active_before_its_button_is_focused_and_a_press_moves_on(self):
        events = Events(["window:activate", "window:deactivate", "window:destroy", "object:state-changed:focused",
                         "object:children-changed"])
        self.addCleanup(events.close)
        window = self.directions()
        wait_until(lambda: ("object:state-changed:focused", 1, "push button", "Next") in events.seen,
                   "Next focused")
        activated = events.seen.index(("window:activate", 0, "dialog", window.get_name()))
        focused = events.seen.index(("object:state-changed:focused", 1, "push button", "Next"))
        self.assertLess(activated, focused)

        button = children(window)[1]
        events.seen.clear()
        self.assertTrue(Atspi.Action.do_action(button, 0))
        begin = wait_until(lambda: window_named(the_program(), "Draw Six"), "Draw Six on the registry")
        wait_until(lambda: ("object:state-changed:focused", 1, "push button", "Draw Six") in events.seen,
                   "Draw Six focused")
        wait_until(lambda: window_named(the_program(), "Directions") is None, "the Directions window gone")
        self.assertIn(("object:children-changed:remove", 0, "application", "vanishio"), events.seen)
        self.assertEqual([describe(c) for c in children(begin)][-1], ("push button", "Draw Six"))
        self.assertLess(events.seen.index(("window:activate", 0, "dialog", begin.get_name())),
                        events.seen.index(("object:state-changed:focused", 1, "push button", "Draw Six")))

    def test_a_registry_that_restarts_takes_it_again(self):
        self.directions()
        bus = accessibility_bus()
        registry = "org.a11y.atspi.Registry"
        os.kill(registry_pid(bus), signal.SIGTERM)
        wait_until(lambda: not bus_name_has_owner(bus, registry), "the registry gone")
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "StartServiceByName",
                      GLib.Variant("(su)", (registry, 0)), None, 0, -1, None)
        wait_until(lambda: "vanishio" in registered_names(bus), "on the new registry")

    def test_turning_the_switch_off_and_on_takes_it_off_the_registry_and_back(self):
        self.directions()
        set_switch(False)
        wait_until(lambda: the_program() is None, "off the registry")
        set_switch(True)
        self.directions()


class RunsAsEver(unittest.TestCase):
    """Where no screen reader is heard, or none answers, the run is the run without one."""

    def run_to_draw_six(self, env):
        """The run as far as Draw Six, pressed with Enter as a user would."""
        program = Program(env)
        self.addCleanup(program.end)
        directions = wait_for_window(program, "Directions")
        active = lambda: subprocess.run(["xdotool", "getactivewindow"], capture_output=True).stdout.split()
        wait_until(lambda: active() == [directions], "Directions active")
        subprocess.run(["xdotool", "key", "Return"], timeout=HANG, check=True)
        wait_for_window(program, "Draw Six")
        self.assertIsNone(program.process.poll())
        return program

    def test_no_bus_at_all_runs_as_ever_and_says_nothing(self):
        # Nor the one the launcher names on the root window.
        named = subprocess.run(["xprop", "-root", "-notype", "AT_SPI_BUS"], capture_output=True, text=True).stdout
        subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=True)
        if "=" in named:
            address = named.split("=", 1)[1].strip().strip('"')
            self.addCleanup(subprocess.run, ["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address])
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")}
        program = self.run_to_draw_six(env)
        self.assertEqual(program.end(), b"")

    def test_a_registry_that_never_answers_holds_nothing_up(self):
        set_switch(True)
        bus = accessibility_bus()
        pid = registry_pid(bus)
        os.kill(pid, signal.SIGSTOP)
        self.addCleanup(os.kill, pid, signal.SIGCONT)
        program = self.run_to_draw_six(None)
        self.assertEqual(program.end(), b"")

    def test_with_the_switch_off_it_stays_off_the_registry_and_says_nothing(self):
        set_switch(False)
        program = self.run_to_draw_six(None)
        self.assertNotIn(program.process.pid, registered_pids(accessibility_bus()))
        self.assertEqual(program.end(), b"")


def start_the_accessibility_bus():
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + HANG
    while not name_has_owner("org.a11y.Bus"):
        if time.monotonic() > deadline or launcher.poll() is not None:
            raise SystemExit("the accessibility bus did not start")
        time.sleep(0.02)
    return launcher


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        print("at-spi2-core is not installed")
        sys.exit(77)
    LAUNCHER = start_the_accessibility_bus()
    try:
        unittest.main(verbosity=2)
    finally:
        LAUNCHER.terminate()
