"""End-to-end tests of the desktop services of the real program under Xvfb: start at login,
single instance and the tray icon (hosted by trayer)."""

import json
import os
import resource
import shutil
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

    def start_tray_host(self):
        host = subprocess.Popen(["trayer", "--edge", "bottom", "--widthtype", "request"],
                                env=self.session.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.session.processes.append(host)

    def icon_centre(self):
        """The centre of the tray host's panel, once the program's icon is embedded in it."""
        for panel in self.session.window_ids("panel", True):
            tree = subprocess.run(["xwininfo", "-tree", "-id", str(panel)], env=self.session.env,
                                  capture_output=True, text=True, timeout=10).stdout
            if "larkspan-e2e" in tree:
                x, y, width, height = self.session.window_geometry(panel)
                return x + width // 2, y + height // 2
        return None

    def main_visible(self):
        return self.main in self.session.window_ids("Larkspan", True)

    def start_in_tray(self, *args):
        """Starts the tray host, then the program; returns once its icon and window are up."""
        self.start_tray_host()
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


class FilesReadAtStart(ProgramTest, TrayHost):
    """Whatever lies where the program's files are, the start completes: the window shows and
    the tray icon, made at the end of the setup, is there."""

    suite = staticmethod(pages.main_suite)

    @staticmethod
    def make_fifo(path):
        os.mkfifo(path)

    @staticmethod
    def make_folder(path):
        os.mkdir(path)

    @staticmethod
    def link_to_dev_zero(path):
        os.symlink("/dev/zero", path)

    @staticmethod
    def make_oversized(path, cap):
        with open(path, "w") as f:
            f.write("{}" + " " * cap)

    def resident_bytes(self):
        with open("/proc/%d/status" % self.program.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
        return 0

    def time_to_start_up(self, limit_s):
        """Starts the program, sees its window and tray icon within the limit, and returns the
        seconds that took."""
        started = time.monotonic()
        self.start()
        self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True)
                                   and self.icon_centre() is not None, limit_s, step_s=0.05),
                        "no window and tray icon within %.1f s" % limit_s)
        return time.monotonic() - started

    def test_the_start_completes_whatever_lies_at_the_files_paths(self):
        cases = [
            (".window-state.json", "FIFO", self.make_fifo),
            (".window-state.json", "folder", self.make_folder),
            (".window-state.json", "link to /dev/zero", self.link_to_dev_zero),
            (".window-state.json", "over 1 MiB", lambda p: self.make_oversized(p, 1 << 20)),
            ("reminders.json", "FIFO", self.make_fifo),
            ("reminders.json", "folder", self.make_folder),
            ("reminders.json", "link to /dev/zero", self.link_to_dev_zero),
            ("reminders.json", "over 64 MiB", lambda p: self.make_oversized(p, 64 << 20)),
        ]
        self.start_tray_host()
        # A first, plain start warms the caches and the tray host. The limit is 3 s, or more
        # on a machine so busy that even a plain start takes longer.
        normal_s = self.time_to_start_up(30)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        limit_s = max(3, 1.5 * normal_s)
        data = self.session.path("data", "in.vantorel.larkspan")
        for file_name, kind, make in cases:
            with self.subTest(file=file_name, kind=kind):
                shutil.rmtree(data, ignore_errors=True)
                os.makedirs(data)
                make(os.path.join(data, file_name))
                try:
                    self.time_to_start_up(limit_s)
                    self.assertLess(self.resident_bytes(), 1 << 30)
                    self.assertEqual(self.stop_with(signal.SIGTERM), 0)
                finally:
                    # A hung start must not become the running instance of the next case.
                    if self.program.poll() is None:
                        self.program.kill()
                        self.program.wait(10)

    def test_the_first_instance_removes_what_killed_writes_left_and_nothing_else(self):
        data = self.session.path("data", "in.vantorel.larkspan")
        os.makedirs(data)
        leftovers = [".reminders.json.Ab12Cd", "..window-state.json.Xy34Ef"]
        others = ["reminders.json", ".reminders.json.bak", ".window-state.json.Xy34Ef", "notes"]
        for name in leftovers + others:
            with open(os.path.join(data, name), "w") as f:
                f.write("{}")
        self.start_tray_host()
        self.start()
        self.assertTrue(wait_until(lambda: self.icon_centre() is not None, 30))
        left = [name for name in leftovers + others if os.path.exists(os.path.join(data, name))]
        self.assertEqual(left, others)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)


class WindowStateFile:
    """Writes and reads the window-state file of the session."""

    def state_file(self):
        return self.session.window_state_file()

    def save_state(self, **changes):
        self.session.save_window_state(**changes)

    def saved_record(self):
        with open(self.state_file()) as f:
            return json.load(f)["main"]

    def visible_main(self):
        return self.session.window_ids("Larkspan", True)

    def position(self, window):
        return self.session.window_geometry(window)[:2]


class WindowState(ProgramTest, WindowStateFile):
    suite = staticmethod(pages.main_suite)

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


    def test_a_restored_window_is_shown_wholly_on_the_screen(self):
        screen_width, screen_height = 1600, 1000
        cases = [
            ("too wide and tall", {"width": 40000, "height": 100000}, ()),
            ("the largest size", {"width": 2147483647, "height": 2147483647}, ()),
            ("one corner on the screen, far left", {"x": -100000, "width": 100500}, ()),
            ("no size, started minimized", {"width": 0, "height": 0}, ("--minimized",)),
        ]
        for name, changes, args in cases:
            with self.subTest(name):
                self.save_state(**changes)
                self.start(*args)
                self.assertTrue(wait_until(self.visible_main, 30))
                x, y, width, height = self.session.window_geometry(self.visible_main()[0])
                self.assertTrue(0 < width <= screen_width and 0 < height <= screen_height)
                self.assertTrue(0 <= x and x + width <= screen_width, (x, width))
                self.assertTrue(0 <= y and y + height <= screen_height, (y, height))
                self.assertEqual(self.stop_with(signal.SIGTERM), 0)
                saved = self.saved_record()
                self.assertTrue(saved["visible"])
                self.assertLessEqual(saved["width"], screen_width)
                self.assertLessEqual(saved["height"], screen_height)


class WindowPlacement(ProgramTest, TrayHost, WindowStateFile):
    suite = staticmethod(pages.main_suite)

    def test_hide_and_show_keep_the_window_where_it_was(self):
        self.start_tray_host()
        self.save_state()
        self.start()
        self.assertTrue(wait_until(lambda: self.icon_centre() is not None, 30))
        self.assertTrue(wait_until(self.visible_main, 30))
        main = self.visible_main()[0]
        self.assertEqual(self.position(main), (100, 50))

        def second_launch():
            self.assertEqual(self.session.start(PROGRAM).wait(30), 0)

        ways_to_show = [("second launch", second_launch),
                        ("tray icon", lambda: self.click_icon(1)),
                        ("shortcut", lambda: self.xdotool("key", "ctrl+alt+space"))]
        for name, show in ways_to_show:
            with self.subTest(name):
                x11_window.request_close(self.session.display, main)
                self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
                show()
                self.assertTrue(wait_until(lambda: self.visible_main() == [main], 10))
                self.assertEqual(self.position(main), (100, 50))

        # A place the user moved it to is kept the same way.
        self.xdotool("windowmove", str(main), "320", "220")
        self.assertTrue(wait_until(lambda: self.position(main) == (320, 220), 10))
        x11_window.request_close(self.session.display, main)
        self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
        self.click_icon(1)
        self.assertTrue(wait_until(lambda: self.visible_main() == [main], 10))
        self.assertEqual(self.position(main), (320, 220))

        # Saved where it is also when the program ends while it is hidden.
        x11_window.request_close(self.session.display, main)
        self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        saved = self.saved_record()
        self.assertEqual((saved["x"], saved["y"], saved["visible"]), (320, 220, False))



_MAXIMIZED = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
_FULLSCREEN = ("_NET_WM_STATE_FULLSCREEN",)

# Runs each window command the test serves in /steps, in order, and reports each one done.
_WINDOW_STEPS_PAGE = pages._page("""
(async () => {
  let done = 0;
  for (;;) {
    await sleep(100);
    let steps;
    try {
      steps = await (await fetch('/steps')).json();
    } catch (e) {
      continue;
    }
    while (done < steps.length) {
      const result = await settle(shell.invoke('plugin:window|' + steps[done], {label: 'main'}));
      done += 1;
      await report('step', {n: done, result});
    }
  }
})();
""")


class UnderAWindowManager(WindowStateFile, TrayHost):
    """A window manager, the window as it was placed (900x700 inside, at 200,150 outside) and
    its states as a pager asks for them; mixed into a ProgramTest."""

    window_manager = None
    suite = staticmethod(lambda port: {"/app": _WINDOW_STEPS_PAGE})

    def setUp(self):
        super().setUp()
        self.session.start_window_manager(self.window_manager)
        self.save_state(width=900, height=700, x=200, y=150)
        self.steps_done = 0

    def states(self, window):
        return set(x11_window.wm_states(self.session.display, window))

    def start_shown(self, *states):
        """Starts the program; returns its window once shown with `states`."""
        self.server.pages["/steps"] = "[]"
        self.steps = []
        self.start()
        self.assertTrue(wait_until(self.visible_main, 30))
        main = self.visible_main()[0]
        self.assertTrue(wait_until(lambda: self.states(main) >= set(states), 10), self.states(main))
        return main

    def change_states(self, window, states, add=True):
        x11_window.request_states(self.session.display, window, *states, add=add)
        has = (lambda: self.states(window) >= set(states)) if add else (
            lambda: not self.states(window) & set(states))
        self.assertTrue(wait_until(has, 10), self.states(window))
        # The window's own report of its new geometry follows the window manager's.
        time.sleep(1)

    def geometry_when_settled(self, window, expected):
        """The window's geometry once it is `expected`, or after 10 s."""
        wait_until(lambda: self.session.window_geometry(window) == expected, 10)
        return self.session.window_geometry(window)

    def close(self, window):
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.visible_main(), 10))

    def page_does(self, command):
        """The page asks for `command` (hide, show) on its own window."""
        self.steps.append(command)
        self.server.pages["/steps"] = json.dumps(self.steps)
        report = self.server.report("step", index=self.steps_done)
        self.steps_done += 1
        self.assertIn("resolved", report["result"])

    def quit(self):
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        return self.saved_record()

    def returns_to(self, record):
        """The size and place the record's window returns to when it leaves its state: a
        maximized one is restored at its previous place."""
        place = ("prev_x", "prev_y") if record["maximized"] else ("x", "y")
        return tuple(record[key] for key in ("width", "height") + place)

    def test_a_maximized_window_keeps_its_normal_size_and_place_over_restarts(self):
        main = self.start_shown()
        normal = self.session.window_geometry(main)
        self.change_states(main, _MAXIMIZED)
        self.close(main)
        saved = self.quit()
        self.assertTrue(saved["maximized"])
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

        # Restored maximized: shown where it was, then maximized there and moved by the window
        # manager. Ended as it came.
        self.start_shown(*_MAXIMIZED)
        time.sleep(1)
        saved = self.quit()
        self.assertTrue(saved["maximized"])
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

        main = self.start_shown(*_MAXIMIZED)
        self.change_states(main, _MAXIMIZED, add=False)
        self.assertEqual(self.geometry_when_settled(main, normal), normal)
        saved = self.quit()
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))
        self.assertFalse(saved["maximized"])


class WindowStateUnderAWindowManager(UnderAWindowManager, ProgramTest):
    """Under openbox, which withdraws a hidden window and forgets its states, and gives a window
    its state before its new geometry."""

    window_manager = "openbox"

    def test_a_window_closed_to_the_tray_comes_back_as_it_was(self):
        for member, states in [("maximized", _MAXIMIZED), ("fullscreen", _FULLSCREEN)]:
            with self.subTest(member):
                main = self.start_shown()
                self.change_states(main, states)
                self.close(main)
                saved = self.quit()
                self.assertEqual((saved[member], saved["visible"]), (True, False))
                self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

                self.start_shown(*states)
                self.assertTrue(self.quit()[member])
                self.save_state(width=900, height=700, x=200, y=150)

    def test_a_full_screen_window_keeps_its_normal_size_and_place(self):
        main = self.start_shown()
        normal = self.session.window_geometry(main)
        self.change_states(main, _FULLSCREEN)
        self.close(main)
        saved = self.quit()
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

        main = self.start_shown(*_FULLSCREEN)
        self.change_states(main, _FULLSCREEN, add=False)
        self.assertEqual(self.geometry_when_settled(main, normal), normal)
        saved = self.quit()
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))
        self.assertFalse(saved["fullscreen"])

    def test_the_pages_hide_keeps_the_states_the_user_last_saw(self):
        with self.subTest("maximized, then hidden by the page"):
            main = self.start_shown()
            self.change_states(main, _MAXIMIZED)
            self.page_does("hide")
            self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
            saved = self.quit()
            self.assertEqual((saved["maximized"], saved["visible"]), (True, False))
            self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

        with self.subTest("closed maximized, shown, unmaximized, hidden by the page"):
            self.save_state(width=900, height=700, x=200, y=150)
            main = self.start_shown()
            self.change_states(main, _MAXIMIZED)
            self.close(main)
            self.page_does("show")
            self.assertTrue(wait_until(lambda: self.visible_main() == [main], 10))
            self.assertTrue(wait_until(lambda: self.states(main) >= set(_MAXIMIZED), 10))
            self.change_states(main, _MAXIMIZED, add=False)
            self.page_does("hide")
            self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
            saved = self.quit()
            self.assertEqual((saved["maximized"], saved["visible"]), (False, False))
            self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))

    def test_a_full_screen_window_comes_back_full_screen_however_it_is_shown(self):
        self.start_tray_host()
        main = self.start_shown()
        self.assertTrue(wait_until(lambda: self.icon_centre() is not None, 30))
        self.change_states(main, _FULLSCREEN)

        def second_launch():
            self.assertEqual(self.session.start(PROGRAM).wait(30), 0)

        ways = [("second launch", lambda: self.close(main), second_launch),
                ("tray icon", lambda: self.close(main), lambda: self.click_icon(1)),
                ("shortcut", lambda: self.close(main),
                 lambda: self.xdotool("key", "ctrl+alt+space")),
                ("the page", lambda: self.page_does("hide"), lambda: self.page_does("show"))]
        for name, hide, show in ways:
            with self.subTest(name):
                hide()
                self.assertTrue(wait_until(lambda: not self.visible_main(), 10))
                show()
                self.assertTrue(wait_until(lambda: self.visible_main() == [main], 10))
                self.assertTrue(wait_until(lambda: self.states(main) >= set(_FULLSCREEN), 10),
                                self.states(main))
                self.assertEqual(self.geometry_when_settled(main, (0, 0, 1600, 1000)),
                                 (0, 0, 1600, 1000))
        saved = self.quit()
        self.assertEqual((saved["fullscreen"], saved["visible"]), (True, True))
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))


class WindowStateUnderIcewm(UnderAWindowManager, ProgramTest):
    """Under icewm, which gives a window its new geometry before its maximized state, and keeps
    no other geometry for a window mapped maximized or full screen."""

    window_manager = "icewm"

    def test_a_window_hidden_in_a_state_and_shown_again_leaves_it_for_its_normal_size(self):
        main = self.start_shown()
        normal = self.session.window_geometry(main)
        for name, states in [("maximized", _MAXIMIZED), ("fullscreen", _FULLSCREEN)]:
            with self.subTest(name):
                self.change_states(main, states)
                self.close(main)
                self.page_does("show")
                self.assertTrue(wait_until(lambda: self.visible_main() == [main], 10))
                self.assertTrue(wait_until(lambda: self.states(main) >= set(states), 10))
                self.change_states(main, states, add=False)
                self.assertEqual(self.geometry_when_settled(main, normal), normal)
        saved = self.quit()
        self.assertEqual(self.returns_to(saved), (900, 700, 200, 150))


if __name__ == "__main__":
    unittest.main()
