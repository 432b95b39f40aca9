"""End-to-end tests of the page channel under large messages: a call over the length limit, calls
of a refused origin, and posts without the call key whose first line is long, settle at once
while the window keeps answering a second launch and the UI process's memory stays bounded."""

import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
import x11_window  # noqa: E402
from desktop_e2e import SingleInstanceTest, ui_thread_cpu_s  # noqa: E402
from shell_e2e import IDENTIFIER, PORT, PROGRAM, refusal, wait_until  # noqa: E402

LIMIT = 64 * 1024 * 1024

# Times each call it makes; waits for /go before the large ones, and says when it starts them.
_TIMED = """
const LIMIT = %d;
async function timed(call) {
  const since = performance.now();
  const outcome = await settle(call(), 60000);
  return Object.assign(outcome, {ms: Math.round(performance.now() - since)});
}
async function whenToldToGo() {
  await report('ready', {});
  while (!(await fetch('/go')).ok) await sleep(100);
  await report('sending', {});
}
""" % LIMIT


def admitted_suite(port):
    app = pages._page(_TIMED + """
(async () => {
  const r = {};
  r.kept = await settle(shell.invoke('set_reminders', {items: [reminder('kept')]}));
  await whenToldToGo();
  // Flat before it is timed: a string made by repeat is only joined up when first read.
  const big = JSON.parse(JSON.stringify(Object.assign(reminder('big'), {body: 'x'.repeat(LIMIT)})));
  r.overLimit = await timed(() => shell.invoke('set_reminders', {items: [big]}));
  r.bytesOverLimit = await timed(
      () => shell.invoke('shell_capabilities', new Uint8Array(LIMIT / 4 * 3 + 3)));
  r.bytes = await timed(() => shell.invoke('shell_capabilities', new Uint8Array(25 << 20)));
  r.bytesValue = await settle(shell.invoke('set_reminders', new Uint8Array([1, 2])));
  await report('calls', r);
})();
""")
    return {"/app": app}


def refused_suite(port):
    app = pages._page("""
(async () => {
  await shell.invoke('set_reminders', {items: [reminder('kept')]});
  location.href = 'http://127.0.0.1:%d/refused';
})();
""" % port)
    refused = pages._page(_TIMED + """
(async () => {
  const r = {};
  await whenToldToGo();
  // Just under the limit as JSON text, so that it is posted.
  const numbers = new Array(10 << 20).fill(12345);
  r.numbers = await timed(() => shell.invoke('set_reminders', {items: numbers}));
  r.text = await timed(() => shell.invoke('set_reminders', {items: 'x'.repeat(LIMIT - 4096)}));
  r.bytes = await timed(() => shell.invoke('shell_capabilities', new Uint8Array(25 << 20)));
  const channel = window.webkit.messageHandlers.larkspan;
  r.direct = await timed(() => channel.postMessage('[' + numbers.join(',') + ',' + numbers.join(',') + ']'));
  await report('calls', r);
})();
""")
    return {"/app": app, "/refused": refused}


def forged_suite(port):
    app = pages._page(_TIMED + """
(async () => {
  const r = {};
  const channel = window.webkit.messageHandlers.larkspan;
  // A key of 30 Mi characters, 90 MiB as UTF-8, under the limit. Flat before it is posted.
  const forged = JSON.parse(JSON.stringify(
      '{"k":"' + '\\u20ac'.repeat(30 << 20) + '","c":"a","u":"b"}\\n'));
  r.kept = await settle(shell.invoke('set_reminders', {items: [reminder('kept')]}));
  await whenToldToGo();
  r.posts = [];
  for (let i = 0; i < 4; i++) r.posts.push(await timed(() => channel.postMessage(forged)));
  r.after = await timed(() => shell.invoke('shell_capabilities'));
  await report('calls', r);
})();
""")
    return {"/app": app}


def peak_rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM for %d" % pid)


class LargeMessages(SingleInstanceTest):
    suite = staticmethod(lambda port: {})

    def settled(self):
        try:
            self.server.report("calls", limit_s=0)
            return True
        except TimeoutError:
            return False

    def wait_for_ui_thread_work(self, limit_s):
        """Returns once the UI thread is busy, or the page's calls settled, or after limit_s: a
        launch then meets the calls' work on the UI thread if they cause any."""
        since = time.monotonic()
        used = ui_thread_cpu_s(self.program.pid)
        while time.monotonic() - since < limit_s:
            time.sleep(0.1)
            now = ui_thread_cpu_s(self.program.pid)
            if now - used >= 0.07 or self.settled():
                return
            used = now

    def start_second_launch(self):
        """A second launch whose output is let go: the session's output files stay the first
        program's, whose error stream the tests read."""
        second = subprocess.Popen([PROGRAM], env=self.session.env, cwd=self.session.path("home"),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(second)
        return second

    def calls_during_a_second_launch(self, suite):
        """Lets the page make its large calls while a second launch asks for the window; returns
        the page's report, how long the launch took to show the window, and how much the UI
        process's peak memory grew."""
        self.server.pages.update(suite(PORT))
        window = self.start_and_hide()
        self.server.report("ready")
        plain_s = self.hand_over_s(window)
        x11_window.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.visible(), 10))
        peak_before = peak_rss_mib(self.program.pid)

        ui_cpu_before = ui_thread_cpu_s(self.program.pid)
        self.server.pages["/go"] = ""
        self.server.report("sending")
        self.wait_for_ui_thread_work(limit_s=3)
        second = self.start_second_launch()
        since = time.monotonic()
        self.assertTrue(wait_until(lambda: self.visible() == [window], 60, step_s=0.02))
        shown_s = time.monotonic() - since
        self.assertEqual(second.wait(10), 0)
        calls = self.server.report("calls", limit_s=120)
        ui_cpu_s = ui_thread_cpu_s(self.program.pid) - ui_cpu_before
        growth = peak_rss_mib(self.program.pid) - peak_before
        print("\nsecond launch %.2f s (%.2f s without calls), UI thread %.2f s, peak %.0f MiB "
              "(grew %.0f MiB), calls %s" % (
            shown_s, plain_s, ui_cpu_s, peak_rss_mib(self.program.pid), growth, json.dumps(
                {name: call.get("ms") for name, call in calls.items() if isinstance(call, dict)})),
            file=sys.stderr)
        self.assertLess(shown_s, plain_s + 3)
        return calls, ui_cpu_s, growth

    def reminder_ids(self):
        with open(self.session.path("data", IDENTIFIER, "reminders.json")) as f:
            return [item["id"] for item in json.load(f)["items"]]

    def test_a_call_over_the_limit_from_the_admitted_page_settles_at_once(self):
        calls, ui_cpu_s, growth = self.calls_during_a_second_launch(admitted_suite)

        too_long = ("invalid args for command `%s`: the call is longer than 67108864 characters")
        self.assertEqual(calls["overLimit"]["rejected"], too_long % "set_reminders")
        self.assertLess(calls["overLimit"]["ms"], 1000)
        self.assertEqual(calls["bytesOverLimit"]["rejected"], too_long % "shell_capabilities")
        self.assertLess(calls["bytesOverLimit"]["ms"], 1000)
        capabilities = ["reminders", "quick-add-shortcut", "updater", "sync-now"]
        self.assertEqual(calls["bytes"]["resolved"], capabilities)
        self.assertEqual(calls["bytesValue"], {"rejected": "invalid args `items` for command "
                                               "`set_reminders`: command set_reminders expected "
                                               "a value for key items but the IPC call used a "
                                               "bytes payload"})
        self.assertEqual(self.reminder_ids(), ["kept"])
        # The byte body within the limit is read; the calls over it never reach the UI thread.
        self.assertLess(ui_cpu_s, 6)
        self.assertLess(growth, 1024)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_refused_origin_is_refused_without_its_arguments_being_read(self):
        calls, ui_cpu_s, growth = self.calls_during_a_second_launch(refused_suite)

        for name, key in (("numbers", "set_reminders"), ("text", "set_reminders"),
                          ("bytes", "shell_capabilities")):
            self.assertEqual(calls[name]["rejected"], refusal(key), name)
        self.assertEqual(calls["direct"]["resolved"], "<undefined>")
        # Mostly the web engine's own reading of the posted texts.
        self.assertLess(ui_cpu_s, 6)
        self.assertEqual(self.reminder_ids(), ["kept"])
        self.assertLess(growth, 1024)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output()[1].splitlines(),
                         ["command call dropped: the message does not open with a call key"])

    def test_posts_without_the_key_cost_a_short_head_and_one_short_line(self):
        calls, ui_cpu_s, growth = self.calls_during_a_second_launch(forged_suite)

        self.assertEqual([post["resolved"] for post in calls["posts"]], ["<undefined>"] * 4)
        self.assertEqual(calls["after"]["resolved"],
                         ["reminders", "quick-add-shortcut", "updater", "sync-now"])
        self.assertEqual(self.reminder_ids(), ["kept"])
        # Mostly the web engine's own copying of the posted texts; reading a key whole costs
        # seconds a post.
        self.assertLess(ui_cpu_s, 6)
        self.assertLess(growth, 1024)
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        line = ('command call dropped: call key "%s"\u2026 does not match this run\'s key'
                % ("\u20ac" * 32))
        self.assertEqual(self.session.output()[1].splitlines(), [line] * 4)


if __name__ == "__main__":
    unittest.main()
