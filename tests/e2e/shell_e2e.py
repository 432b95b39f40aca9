"""End-to-end tests of the real program under Xvfb, against a loopback application server.

The program under test is a build whose application server origin is http://localhost:<port>;
the paths and the port come from the environment that CMake sets for each test."""

import json
import os
import pwd
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
import x11_window  # noqa: E402
from desktop_session import AppServer, DesktopSession  # noqa: E402

PROGRAM = os.environ.get("LARKSPAN_E2E_PROGRAM", "")
BROKEN_PROGRAM = os.environ.get("LARKSPAN_E2E_BROKEN_PROGRAM", "")
PORT = int(os.environ.get("LARKSPAN_E2E_PORT", "0"))
SCREENSHOT = os.environ.get("LARKSPAN_E2E_SCREENSHOT", "")
IDENTIFIER = "in.vantorel.larkspan"


def refusal(key):
    return "Command " + key + " not allowed by ACL"


def folder_listing(folder):
    """Every file and folder under `folder` with its change time; None when it does not exist."""
    if not os.path.exists(folder):
        return None
    return sorted((os.path.relpath(os.path.join(top, name), folder),
                   os.stat(os.path.join(top, name)).st_mtime_ns)
                  for top, folders, files in os.walk(folder) for name in folders + files)


def wait_until(predicate, limit_s, step_s=0.1):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(step_s)
    return predicate()


class ProgramTest(unittest.TestCase):
    """One desktop, one application server and one running program per test."""

    suite = staticmethod(lambda port: {})

    def setUp(self):
        self.session = DesktopSession().__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        self.server = AppServer(PORT)
        self.addCleanup(self.server.close)
        self.server.pages.update(self.suite(PORT))

    def start(self, *args):
        self.program = self.session.start(PROGRAM, *args)
        return self.program

    def reminder_ids(self):
        path = self.session.path("data", IDENTIFIER, "reminders.json")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return [item["id"] for item in json.load(f)["items"]]

    def stop_with(self, signal_number):
        self.program.send_signal(signal_number)
        return self.program.wait(20)


class StartupAndCommands(ProgramTest):
    suite = staticmethod(pages.main_suite)

    def test_opens_on_the_startup_page_then_the_app_page_calls_the_shell(self):
        if SCREENSHOT:
            self.server.health_delay_s = 3
        self.start()
        self.assertTrue(self.server.wait_for(lambda: self.server.first_health is not None, 30),
                        "the startup page never probed the server")
        if SCREENSHOT:
            time.sleep(1.5)
            self.session.screenshot(SCREENSHOT)
        app = self.server.report("app")

        self.assertEqual(app["global"], "object")
        self.assertEqual(app["modules"], ["autostart", "globalShortcut", "notification", "shell",
                                          "updater", "windowState"])
        capabilities = ["reminders", "quick-add-shortcut", "updater", "sync-now"]
        self.assertEqual(app["capabilities"], {"resolved": capabilities})
        self.assertEqual(app["capabilitiesBytes"], {"resolved": capabilities})
        self.assertEqual(app["setReminders"], {"resolved": None})
        self.assertEqual(app["itemsSeven"], {"rejected": "invalid args `items` for command "
                                             "`set_reminders`: invalid type: integer `7`, "
                                             "expected a sequence"})
        self.assertEqual(app["itemsBytes"], {"rejected": "invalid args `items` for command "
                                             "`set_reminders`: command set_reminders expected a "
                                             "value for key items but the IPC call used a bytes "
                                             "payload"})
        self.assertEqual(app["updaterCheck"], {"rejected": refusal("plugin:updater|check")})
        self.assertEqual(app["windowClose"], {"rejected": refusal("plugin:window|close")})
        self.assertEqual(app["misspelt"], {"rejected": refusal("set_reminderz")})
        self.assertEqual(app["appName"], {"resolved": "Larkspan"})
        self.assertEqual(app["notImplemented"], {"rejected": "Command bundle_type not found"})
        self.assertEqual(app["event"], {"n": 1})
        self.assertIn("rejected", app["badEventName"])
        self.assertEqual(app["notificationPermission"], {"resolved": "granted"})
        self.assertEqual(app["permissionAfter"], "granted")
        self.assertEqual(self.reminder_ids(), ["e2e-1"])

        refused = self.server.report("refused")
        self.assertEqual(refused["global"], "object")
        self.assertEqual(refused["results"], [
            {"rejected": refusal(key)} for key in
            ["shell_capabilities", "set_reminders", "plugin:event|listen", "plugin:app|name"]])
        self.assertEqual(self.reminder_ids(), ["e2e-1"])

        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output(), ("", ""))


class HostileChannel(ProgramTest):
    suite = staticmethod(pages.hostile_suite)

    def test_calls_without_the_run_key_or_from_another_origin_never_run(self):
        self.start()
        hostile = self.server.report("hostile")
        frame = self.server.report("frame")
        race = self.server.report("race")

        self.assertEqual(hostile["baseline"], {"resolved": None})
        # The web view's automatic empty reply is all a dropped call gets.
        unanswered = [{"resolved": "<undefined>"}] * len(pages.FORGED_POSTS)
        self.assertEqual(hostile["direct"], unanswered)
        self.assertEqual(hostile["afterOwnPagehide"], {"resolved": [
            "reminders", "quick-add-shortcut", "updater", "sync-now"]})
        self.assertEqual(hostile["keyOnWindow"], [])
        self.assertEqual(frame["global"], "undefined")
        self.assertEqual(frame["parentGlobal"], "blocked")
        self.assertIn(frame["direct"], (unanswered, "no channel"))
        self.assertEqual(race["call"], {"rejected": refusal("set_reminders")})
        time.sleep(1)
        self.assertEqual(self.reminder_ids(), ["baseline"])

        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        # One line for each post, naming why it was dropped, with no more of what it sent
        # than the start of its key.
        lines = [line for _, _, line in pages.FORGED_POSTS]
        if frame["direct"] != "no channel":
            lines += lines
        self.assertEqual(self.session.output()[1].splitlines(), lines)


class HostileArguments(ProgramTest):
    suite = staticmethod(pages.arguments_suite)

    def test_every_call_with_the_run_key_settles_whatever_the_page_did(self):
        self.start()
        app = self.server.report("arguments")

        self.assertEqual(app["loneSurrogates"], {"resolved": None})
        self.assertEqual(app["atLimit"], {"resolved": None})
        self.assertEqual(app["deepest"], 511)
        for key, call in (("plugin:event|emit", "aboveLimit"), ("plugin:event|emit_to",
                                                              "farAbove")):
            self.assertEqual(app[call], {"rejected": "invalid args for command `" + key +
                                         "`: nested deeper than 512 levels"})
        for name in ("a BigInt", "a cycle", "a detached buffer"):
            self.assertEqual(app["notTexts"][name], {"type": "string", "same": True}, name)
        self.assertEqual(app["replaced"], {
            "capabilities": {"resolved": ["reminders", "quick-add-shortcut", "updater",
                                          "sync-now"]},
            "setReminders": {"resolved": None},
            "listen": {"resolved": "function"},
            "emit": {"resolved": None},
            "heard": {"n": 2},
        })
        refused = self.server.report("refused")
        self.assertEqual(refused["result"], {"rejected": refusal("set_reminders")})

        path = self.session.path("data", IDENTIFIER, "reminders.json")
        with open(path, encoding="utf-8") as f:
            items = json.load(f)["items"]
        self.assertEqual([(item["id"], item["title"]) for item in items],
                         [("cut", "Buy \ufffd"), ("replaced", "E2E replaced")])

        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output(), ("", ""))


class LinkOpener(ProgramTest):
    suite = staticmethod(lambda port: pages.open_suite())

    def install_recorder(self):
        """Makes a recorder the desktop's default handler for every scheme and file type."""
        log = self.session.path("opened.txt")
        recorder = self.session.path("recorder.sh")
        with open(recorder, "w") as f:
            f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log + "'\n")
        os.chmod(recorder, 0o755)
        types = ["x-scheme-handler/" + scheme for scheme in
                 ("http", "https", "mailto", "tel", "file", "javascript", "data", "smb", "sftp",
                  "ftp", "ssh", "about", "help", "larkspan")]
        types += ["text/plain", "text/html", "application/x-desktop", "application/x-shellscript",
                  "inode/directory", "application/octet-stream"]
        applications = self.session.path("data", "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                    " %u\nMimeType=" + ";".join(types) + ";\n")
        with open(self.session.path("config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" +
                    "".join(t + "=recorder.desktop\n" for t in types))
        return log

    def test_only_web_addresses_reach_the_default_handler(self):
        log = self.install_recorder()
        self.start()
        report = self.server.report("open")
        self.assertGreaterEqual(len(report["results"]), 30)
        for address, outcome in report["results"]:
            self.assertIn("rejected", outcome, address)
        self.assertIn("rejected", report["withProgram"])
        self.assertEqual(report["allowed"], {"resolved": None})
        self.assertEqual(report["beyondAscii"], {"resolved": None})
        self.assertRegex(report["tooLong"]["rejected"],
                         r"^this address is too long to open: \d+ bytes, over the limit of \d+$")
        expected = sorted([pages.ALLOWED_OPENED, pages.LINK_OPENED, pages.BEYOND_ASCII_OPENED,
                           pages.BEYOND_ASCII_OPENED])
        self.assertTrue(wait_until(lambda: os.path.exists(log) and
                                   len(open(log).read().splitlines()) >= len(expected), 10))
        time.sleep(1)
        with open(log) as f:
            self.assertEqual(sorted(f.read().splitlines()), expected)


class Profile(ProgramTest):
    suite = staticmethod(lambda port: pages.profile_suite())

    def run_twice(self):
        """The page's reports of two runs, each ended normally: what it found kept, then set,
        and its folders."""
        for run in range(2):
            self.start()
            self.server.report("profile", index=run)
            time.sleep(1)
            self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        return [self.server.report("profile", index=run) for run in range(2)]

    def test_the_application_page_keeps_its_storage_and_cookies_between_runs(self):
        first, second = self.run_twice()
        self.assertEqual((first["stored"], first["cookie"]), (None, ""))
        self.assertEqual((second["stored"], second["cookie"]), ("kept", "e2e=kept"))
        # Beside the shell's own files, where the page is told they are.
        data = self.session.path("data", IDENTIFIER)
        webview_data = os.path.join(data, "webview", "data")
        self.assertTrue(os.listdir(os.path.join(webview_data, "localstorage")))
        self.assertTrue(os.path.exists(os.path.join(webview_data, "cookies.sqlite")))
        cache = os.path.join(data, "webview", "cache")
        self.assertTrue(os.listdir(cache))
        self.assertEqual(second["folders"], {"appData": {"resolved": data},
                                             "appCache": {"resolved": cache}})

    def assert_kept_in_memory_only(self, untouched):
        """With no data folder the shell can resolve, the page's storage lives for one run and
        nothing lands in the folders that WebKit's own defaults would take."""
        del self.session.env["XDG_DATA_HOME"]
        del self.session.env["XDG_CACHE_HOME"]
        before = {folder: folder_listing(folder) for folder in untouched}
        first, second = self.run_twice()
        for folder in untouched:
            self.assertEqual(folder_listing(folder), before[folder], folder)
        self.assertEqual((second["stored"], second["cookie"]), (None, ""))
        for directory in ("appData", "appCache"):
            self.assertIn("rejected", second["folders"][directory], directory)

    def test_a_relative_home_is_not_written_under_the_working_folder(self):
        self.session.env["HOME"] = "relhome"
        # The program runs in the session's home folder.
        self.assert_kept_in_memory_only([self.session.path("home", "relhome")])

    def test_without_home_nothing_is_written_in_the_account_home(self):
        del self.session.env["HOME"]
        account_home = pwd.getpwuid(os.getuid()).pw_dir
        program = os.path.basename(PROGRAM)
        self.assert_kept_in_memory_only([os.path.join(account_home, ".local", "share", program),
                                         os.path.join(account_home, ".cache", program)])


class WindowAndEnd(ProgramTest):
    suite = staticmethod(pages.main_suite)

    def test_a_close_request_hides_the_window_and_the_program_runs_on(self):
        self.start()
        self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True), 30))
        window = self.session.window_ids("Larkspan", True)[0]
        # 1280 x 832, centred on the 1600 x 1000 screen.
        self.assertEqual(self.session.window_geometry(window), (160, 84, 1280, 832))
        self.assertEqual(x11_window.min_size(self.session.display, window), (380, 560))
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.session.window_ids("Larkspan", True), 10))
        time.sleep(0.5)
        self.assertIsNone(self.program.poll())
        self.assertEqual(self.session.window_ids("Larkspan"), [window])
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_hangup_and_interrupt_end_the_program_normally(self):
        for signal_number in (signal.SIGHUP, signal.SIGINT):
            self.start()
            self.assertTrue(wait_until(lambda: self.session.window_ids("Larkspan", True), 30))
            self.assertEqual(self.stop_with(signal_number), 0, signal_number)

    def test_an_end_signal_at_any_moment_of_the_start_ends_with_0(self):
        runtime = self.session.path("runtime")
        state_file = self.session.window_state_file()

        def web_helper_started():
            pid = self.program.pid
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                return bool(f.read().split())

        def single_instance_lock_taken():
            return os.path.exists(os.path.join(runtime, IDENTIFIER + "-sim"))

        def window_shown():
            return bool(self.session.window_ids("Larkspan", True))

        # (moment, its signal, whether the exit hooks run and save the window state; None where
        # the event loop may already have started by the time the signal arrives)
        moments = [
            (web_helper_started, signal.SIGTERM, False),
            (single_instance_lock_taken, signal.SIGHUP, None),
            (window_shown, signal.SIGINT, True),
        ]
        for moment, signal_number, hooks_run in moments:
            with self.subTest(moment.__name__):
                for name in os.listdir(runtime):
                    os.unlink(os.path.join(runtime, name))
                if os.path.exists(state_file):
                    os.unlink(state_file)
                self.start()
                self.assertTrue(wait_until(moment, 30, step_s=0.001))
                self.assertEqual(self.stop_with(signal_number), 0)
                self.assertEqual(self.session.output(), ("", ""))
                if hooks_run is not None:
                    self.assertEqual(os.path.exists(state_file), hooks_run)

    def test_a_context_that_fails_to_build_ends_with_101(self):
        process = self.session.start(BROKEN_PROGRAM)
        self.assertEqual(process.wait(30), 101)
        out, err = self.session.output()
        self.assertEqual(out, "")
        lines = err.splitlines()
        self.assertEqual(len(lines), 2, err)
        self.assertTrue(lines[0].startswith("thread 'larkspan-context' failed: "))
        self.assertEqual(lines[1], "larkspan: the built-in context failed during its creation")
        self.assertEqual(self.session.window_ids("Larkspan"), [])


if __name__ == "__main__":
    unittest.main()
