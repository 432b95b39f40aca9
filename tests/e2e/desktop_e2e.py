"""End-to-end tests of the desktop services of the real program under Xvfb: start at login,
single instance and the tray icon (hosted by trayer)."""

import json
import os
import resource
import signal
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
import x11_window  # noqa: E402
from shell_e2e import IDENTIFIER, PROGRAM, ProgramTest, wait_until  # noqa: E402

# Reports each quick-add the page hears, numbered, after first saying it listens.
_QUICK_ADD_PAGE = pages._page("""
(async () => {
  let heard = 0;
  await shell.listen('quick-add', event => {
    heard += 1;
    report('quick-add', {n: heard, payload: event.payload});
  });
  await report('listening', {});
})();
""")


def ui_thread_cpu_s(pid):
    """CPU time the process's first thread (the UI thread) has used, in seconds."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def connect_idle_clients(path, count, limit_s):
    """Clients that connect to the hand-over socket and send nothing. A full queue refuses a
    connection at once; it is tried again until the time limit."""
    clients = []
    deadline = time.monotonic() + limit_s
    while len(clients) < count and time.monotonic() < deadline:
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.setblocking(False)
        try:
            client.connect(path)
            clients.append(client)
        except BlockingIOError:
            client.close()
            time.sleep(0.001)
    return clients


class SingleInstanceTest(ProgramTest):
    suite = staticmethod(pages.main_suite)

    def visible(self):
        return self.session.window_ids("Larkspan", True)

    def start_and_hide(self):
        self.start()
        self.assertTrue(wait_until(self.visible, 30))
        window = self.visible()[0]
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.visible(), 10))
        return window

    def hand_over_s(self, window):
        """How long a second launch takes to show the hidden window; it ends with 0."""
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.visible(), 10))
        second = self.session.start(PROGRAM)
        since = time.monotonic()
        self.assertTrue(wait_until(lambda: self.visible() == [window], 30, step_s=0.02))
        shown_s = time.monotonic() - since
        self.assertEqual(second.wait(10), 0)
        return shown_s


class LoginAndSingleInstance(SingleInstanceTest):
    def test_the_start_writes_the_autostart_entry(self):
        self.start()
        entry = self.session.path("config", "autostart", "Larkspan.desktop")
        self.assertTrue(wait_until(lambda: os.path.exists(entry), 30))
        with open(entry) as f:
            self.assertIn("\nExec=" + os.path.realpath(PROGRAM) + " --minimized\n", f.read())
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_second_launch_hands_over_and_the_first_shows_its_window(self):
        window = self.start_and_hide()
        second = self.session.start(PROGRAM, "--minimized", "a|b")
        self.assertEqual(second.wait(30), 0)
        self.assertTrue(wait_until(lambda: self.visible() == [window], 10))
        self.assertIsNone(self.program.poll())
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_lock_without_a_receiver_starts_a_further_instance(self):
        first = self.start()
        self.assertTrue(wait_until(self.visible, 30))
        os.unlink(self.session.path("runtime", "in.vantorel.larkspan-sic"))
        second = self.session.start(PROGRAM)
        self.assertTrue(wait_until(lambda: len(self.visible()) == 2, 30))
        self.assertIsNone(second.poll())
        second.send_signal(signal.SIGTERM)
        self.assertEqual(second.wait(20), 0)
        self.program = first
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)


class HandOverLimits(SingleInstanceTest):
    """Second launches against a running instance that is flooded, stopped or sent too much."""

    def test_idle_clients_neither_block_a_hand_over_nor_spin_the_ui_thread(self):
        self.start()
        self.assertTrue(wait_until(self.visible, 30))
        window = self.visible()[0]
        # A launch's own start takes seconds on a loaded machine: the idle clients are measured
        # against a hand-over without them.
        plain_s = self.hand_over_s(window)
        # A desktop session's usual descriptor limit, so that idle clients could use them up.
        _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.prlimit(self.program.pid, resource.RLIMIT_NOFILE, (1024, hard))
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
        clients = connect_idle_clients(self.session.path("runtime", IDENTIFIER + "-sic"), 1100,
                                       limit_s=20)
        self.addCleanup(lambda: [client.close() for client in clients])
        self.assertEqual(len(clients), 1100)
        cpu_before, since = ui_thread_cpu_s(self.program.pid), time.monotonic()

        self.assertLess(self.hand_over_s(window), plain_s + 3)
        time.sleep(max(0.0, since + 3 - time.monotonic()))
        used = (ui_thread_cpu_s(self.program.pid) - cpu_before) / (time.monotonic() - since)
        self.assertLess(used, 0.3)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_stopped_first_instance_holds_a_second_launch_only_for_a_time(self):
        window = self.start_and_hide()
        self.program.send_signal(signal.SIGSTOP)
        self.addCleanup(self.program.send_signal, signal.SIGCONT)

        second = self.session.start(PROGRAM)
        self.assertEqual(second.wait(30), 0)
        out, err = self.session.output()
        self.assertEqual(out, "")
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertEqual(self.visible(), [])

        self.program.send_signal(signal.SIGCONT)
        self.assertTrue(wait_until(lambda: self.visible() == [window], 10))
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_hand_over_over_the_size_cap_still_shows_the_window(self):
        window = self.start_and_hide()
        # One argument may not exceed 128 KiB; ten of 120 KiB pass the 1 MiB cap.
        second = self.session.start(PROGRAM, *["x" * (120 * 1024)] * 10)
        self.assertEqual(second.wait(30), 0)
        self.assertEqual(self.session.output(), ("", ""))
        self.assertTrue(wait_until(lambda: self.visible() == [window], 10))
        self.assertIsNone(self.program.poll())
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)


class TrayHost:
    """A tray host (trayer) for the program's icon, and the clicks on it; mixed into a
    ProgramTest."""

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.session.env, capture_output=True,
                              text=True, timeout=10).stdout

    def geometry(self, window):
        lines = self.xdotool("getwindowgeometry", str(window)).splitlines()[1:]
        fields = dict(line.strip().split(": ", 1) for line in lines)
        x, y = (int(v) for v in fields["Position"].split(" ")[0].split(","))
        width, height = (int(v) for v in fields["Geometry"].split("x"))
        return x, y, width, height

    def icon_centre(self):
        """The centre of the tray host's panel, once the program's icon is embedded in it."""
        for panel in self.session.window_ids("panel", True):
            tree = subprocess.run(["xwininfo", "-tree", "-id", str(panel)], env=self.session.env,
                                  capture_output=True, text=True, timeout=10).stdout
            if "larkspan-e2e" in tree:
                x, y, width, height = self.geometry(panel)
                return x + width // 2, y + height // 2
        return None

    def main_visible(self):
        return self.main in self.session.window_ids("Larkspan", True)

    def start_in_tray(self, *args):
        """Starts the tray host, then the program; returns once its icon and window are up."""
        host = subprocess.Popen(["trayer", "--edge", "bottom", "--widthtype", "request"],
                                env=self.session.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.session.processes.append(host)
        self.start(*args)
        self.assertTrue(wait_until(lambda: self.icon_centre() is not None, 30))
        self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True), 30))
        self.main = self.session.window_ids("Larkspan", True)[0]

    def click_icon(self, button):
        x, y = self.icon_centre()
        self.xdotool("mousemove", str(x), str(y), "click", str(button))


class TrayIcon(TrayHost, ProgramTest):
    suite = staticmethod(pages.main_suite)

    def setUp(self):
        super().setUp()
        self.start_in_tray()
        x11_window.request_close(self.session.display, self.main)
        self.assertTrue(wait_until(lambda: not self.main_visible(), 10))

    def test_a_left_click_shows_the_window(self):
        self.click_icon(1)
        self.assertTrue(wait_until(self.main_visible, 10))
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_right_click_opens_the_menu_above_the_pointer_and_quit_ends_with_0(self):
        x, y = self.icon_centre()
        self.click_icon(3)
        time.sleep(1)
        self.assertFalse(self.main_visible())
        # The menu's bottom edge is at the pointer: its last item, Quit, lies just above it.
        self.xdotool("mousemove", str(x + 10), str(y - 8), "click", "1")
        self.assertEqual(self.program.wait(20), 0)


class QuickAddHotkey(ProgramTest):
    suite = staticmethod(lambda port: {"/app": _QUICK_ADD_PAGE})

    def key(self, *args):
        subprocess.run(["xdotool", *args], env=self.session.env, timeout=10, check=True)

    def test_a_held_hotkey_shows_the_window_and_sends_one_quick_add(self):
        self.start()
        self.server.report("listening")
        window = self.session.window_ids("Larkspan", True)[0]
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.session.window_ids("Larkspan", True), 10))

        self.key("key", "ctrl+shift+space")
        time.sleep(0.5)
        self.assertEqual(self.session.window_ids("Larkspan", True), [])

        # Held for a second: the server repeats the key, the page still hears one press.
        self.key("keydown", "ctrl+alt+space")
        time.sleep(1)
        self.key("keyup", "ctrl+alt+space")
        self.assertEqual(self.server.report("quick-add")["payload"], None)
        self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True), 10))
        time.sleep(1)
        with self.assertRaises(TimeoutError):
            self.server.report("quick-add", limit_s=0.1, index=1)

        self.key("key", "ctrl+alt+space")
        self.assertEqual(self.server.report("quick-add", index=1)["n"], 2)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)


class WindowState(ProgramTest):
    suite = staticmethod(pages.main_suite)

    def state_file(self):
        return self.session.path("data", "in.vantorel.larkspan", ".window-state.json")

    def test_a_normal_end_saves_the_window_and_a_hidden_one_stays_hidden(self):
        self.start("--minimized")
        self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True), 30))
        self.assertFalse(os.path.exists(self.state_file()))
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        with open(self.state_file()) as f:
            text = f.read()
        self.assertFalse(text.endswith("\n"))
        record = json.loads(text)["main"]
        self.assertEqual(list(record), ["width", "height", "x", "y", "prev_x", "prev_y",
                                        "maximized", "visible", "decorated", "fullscreen"])
        self.assertTrue(record["visible"])

        record["visible"] = False
        with open(self.state_file(), "w") as f:
            json.dump({"main": record}, f)
        self.server.first_health = None
        self.start("--minimized")
        self.assertTrue(self.server.wait_for(lambda: self.server.first_health is not None, 30))
        time.sleep(1)
        self.assertEqual(self.session.window_ids("Larkspan", True), [])
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        with open(self.state_file()) as f:
            self.assertFalse(json.load(f)["main"]["visible"])


if __name__ == "__main__":
    unittest.main()
