"""End-to-end tests of desktop notices: reminders and web notifications reach the session's
notification server exactly as sent, once, also in a flood, without any server on the bus, past a
server that stops answering, past texts too large for the bus, a server replaced by another and a
session bus that goes away."""

import datetime
import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
from desktop_e2e import SingleInstanceTest  # noqa: E402
from desktop_session import _BUS_CONFIG, SYSTEM_PYTHON  # noqa: E402
from shell_e2e import IDENTIFIER, ProgramTest, wait_until  # noqa: E402

CAPABILITIES = ["reminders", "quick-add-shortcut", "updater", "sync-now"]
_PAGE_DROP_LINE = ("larkspan: the desktop's notification server is not keeping up; the oldest "
                   "waiting page notices are dropped")

# A thousand web notifications, then a thousand reminders due at once; once the test serves
# /go, one more call shows whether the program still answers.
_FLOOD_PAGE = pages._page("""
(async () => {
  for (let i = 0; i < 1000; i++) new Notification('page ' + i, {body: 'page body ' + i});
  const at = new Date().toISOString();
  const items = [];
  for (let i = 0; i < 1000; i++) {
    items.push({id: 'due-' + i, at, title: 'due ' + i, body: 'due body ' + i, url: ''});
  }
  await report('sent', {set: await settle(shell.invoke('set_reminders', {items}), 20000)});
  while (!(await fetch('/go')).ok) await sleep(200);
  await report('after', {capabilities: await settle(shell.invoke('shell_capabilities'))});
})();
""")


# Waits for /go, then shows page notices one call at a time, timing each answer, and hands over
# a reminder that is due at once.
_STALL_PAGE_COUNT = 600
# Small enough that 64 waiting notices stay within the 16 MiB the waiting page notices may hold,
# so their number is what cuts the flood.
_STALL_BODY_BYTES = 200 * 1024
_STALL_PAGE = pages._page("""
(async () => {
  await report('loaded', {});
  while (!(await fetch('/go')).ok) await sleep(200);
  const body = 'x'.repeat(%d);
  let slowestMs = 0;
  const failed = [];
  for (let i = 0; i < %d; i++) {
    const start = performance.now();
    const shown = await settle(shell.notification.sendNotification({title: 'page ' + i, body}));
    slowestMs = Math.max(slowestMs, performance.now() - start);
    if (!('resolved' in shown)) failed.push(shown);
  }
  const due = {id: 'due', at: new Date().toISOString(), title: 'due', body: 'due body', url: ''};
  const set = await settle(shell.invoke('set_reminders', {items: [due]}));
  await report('flooded', {slowestMs, failed, set});
})();
""" % (_STALL_BODY_BYTES, _STALL_PAGE_COUNT))

# A reminder due at once and a web notification, both with markup characters in their body.
_MARKUP_TEXT = "Don't <plan> & \"budget\""
_MARKUP_PAGE = pages._page("""
(async () => {
  const due = {id: 'due', at: new Date().toISOString(), title: 'due', body: %s, url: ''};
  const set = await settle(shell.invoke('set_reminders', {items: [due]}));
  const shown = await settle(shell.notification.sendNotification({title: 'page', body: %s}));
  await report('sent', {set, shown});
})();
""" % (json.dumps(_MARKUP_TEXT), json.dumps(_MARKUP_TEXT)))


# 3,000 reminders due at once.
_DUE_AT_ONCE = 3000
_DUE_AT_ONCE_PAGE = pages._page("""
(async () => {
  const at = new Date().toISOString();
  const items = [];
  for (let i = 0; i < %d; i++) {
    items.push({id: 'due-' + i, at, title: 'due ' + i, body: 'due body ' + i, url: ''});
  }
  await report('sent', {set: await settle(shell.invoke('set_reminders', {items}), 20000)});
})();
""" % _DUE_AT_ONCE)
# A page that hands over nothing.
_QUIET_PAGE = pages._page("(async () => { await report('quiet', {}); })();")

# Shows one web notification for each /go<n> the test serves, in turn: the n-th titled 'page n'
# with the body the test serves at /go<n>, and reports what the call came to.
_STEPS_PAGE = pages._page("""
(async () => {
  await report('loaded', {});
  for (let n = 1; ; n++) {
    let answer;
    while (!(answer = await fetch('/go' + n)).ok) await sleep(100);
    const spec = await answer.json();
    const body = spec.repeat ? spec.text.repeat(spec.repeat) : spec.text;
    const shown = await settle(
        shell.notification.sendNotification({title: 'page ' + n, body}), 60000);
    await report('step', {n, shown});
  }
})();
""")


def _peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for %d" % pid)


def _set_reminders_page(items):
    return pages._page("""
(async () => {
  await report('set', {result: await settle(shell.invoke('set_reminders', {items: %s}))});
})();
""" % json.dumps(items))


def _rfc3339(seconds):
    moment = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


class NoticeTest(ProgramTest):
    def reminders_file(self):
        """The reminders file as the program last wrote it, or None while absent or partial."""
        try:
            with open(self.session.path("data", IDENTIFIER, "reminders.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def fired_count(self):
        stored = self.reminders_file()
        return None if stored is None else len(stored["fired"])

    def errors(self):
        """The end of the program's error stream, to explain a failed wait."""
        return self.session.output()[1][-4000:]

    def assert_ends_cleanly(self, may_drop_page_notices=False):
        """Ends with 0 and has written nothing, or only lines that page notices were dropped
        when a flood may outrun the server: one for each run of drops, and a flood that the
        server drains between two bursts makes two runs."""
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        out, err = self.session.output()
        allowed = {_PAGE_DROP_LINE} if may_drop_page_notices else set()
        self.assertEqual(out, "")
        self.assertLessEqual(set(err.splitlines()), allowed, err)


class StepsTest(NoticeTest):
    """Drives _STEPS_PAGE: each step shows one web notification."""

    suite = staticmethod(lambda port: {"/app": _STEPS_PAGE})

    def start_steps(self):
        self.start()
        self.server.report("loaded")
        self.steps = 0

    def step(self, text, repeat=0, limit_s=60):
        """Shows the next notice; returns its title once the page's call settled."""
        self.steps += 1
        self.server.pages["/go%d" % self.steps] = json.dumps({"text": text, "repeat": repeat})
        settled = self.server.report("step", index=self.steps - 1, limit_s=limit_s)
        self.assertEqual(settled, {"name": "step", "n": self.steps, "shown": {"resolved": None}})
        return "page %d" % self.steps

    def start_server(self, name, *options):
        """A notification server of this test's own, logging to its own files."""
        return _Server(self.session, name, *options)


class _Server:
    """notification_server.py under a name of its own, so that several can run in turn."""

    def __init__(self, session, name, *options):
        self._log = session.path(name + ".jsonl")
        self._calls = session.path(name + ".calls")
        ready = session.path(name + ".ready")
        self.process = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         "notification_server.py"),
             "--log", self._log, "--ready-file", ready, "--capabilities-log", self._calls,
             *options], env=session.env, stdout=subprocess.DEVNULL)
        session.processes.append(self.process)
        if not wait_until(lambda: os.path.exists(ready) or self.process.poll() is not None, 20) \
                or not os.path.exists(ready):
            raise RuntimeError("the notification server %s did not start" % name)

    def notices(self):
        if not os.path.exists(self._log):
            return []
        with open(self._log, encoding="utf-8") as log:
            return [json.loads(line) for line in log if line.endswith("\n")]

    def bodies(self):
        return {n["summary"]: n["body"] for n in self.notices()}

    def capability_calls(self):
        if not os.path.exists(self._calls):
            return 0
        with open(self._calls, encoding="utf-8") as calls:
            return len(calls.readlines())

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


_ESCAPED_MARKUP_TEXT = "Don&apos;t &lt;plan&gt; &amp; &quot;budget&quot;"


class ServerCapabilities(StepsTest):
    def wait_for_body(self, server, title, limit_s=30):
        self.assertTrue(wait_until(lambda: title in server.bodies(), limit_s), self.errors())
        return server.bodies()[title]

    def test_a_server_that_never_answers_its_capabilities_does_not_hold_each_notice(self):
        server = self.start_server("silent", "--unanswered-capabilities",
                                   "--caps", "body,body-markup")
        self.start_steps()
        since = time.monotonic()
        arrived = []
        for _ in range(3):
            title = self.step(_MARKUP_TEXT)
            self.assertTrue(wait_until(lambda: title in server.bodies(), 120), self.errors())
            arrived.append(time.monotonic() - since)
        print("three notices arrived at %s s" % ", ".join("%.1f" % s for s in arrived),
              file=sys.stderr)
        # Unanswered, the server counts as one that reads plain text, and is asked once.
        self.assertEqual(list(server.bodies().values()), [_MARKUP_TEXT] * 3)
        self.assertEqual(server.capability_calls(), 1)
        # Far below the bus's 25 s default for even one notice: only a hang fails this.
        self.assertLess(arrived[-1], 20)
        self.assert_ends_cleanly()

    def test_a_server_that_takes_the_name_is_asked_again_in_both_directions(self):
        plain = self.start_server("plain")
        self.start_steps()
        first = self.step(_MARKUP_TEXT)
        self.assertEqual(self.wait_for_body(plain, first), _MARKUP_TEXT)
        self.assertEqual(self.wait_for_body(plain, self.step(_MARKUP_TEXT)), _MARKUP_TEXT)

        markup = self.start_server("markup", "--replace", "--caps", "body,body-markup")
        self.assertEqual(self.wait_for_body(markup, self.step(_MARKUP_TEXT)),
                         _ESCAPED_MARKUP_TEXT)
        self.assertEqual(self.wait_for_body(markup, self.step(_MARKUP_TEXT)),
                         _ESCAPED_MARKUP_TEXT)

        plain_again = self.start_server("plain-again", "--replace")
        self.assertEqual(self.wait_for_body(plain_again, self.step(_MARKUP_TEXT)), _MARKUP_TEXT)
        # Each server was asked once, though each showed two notices or more.
        self.assertEqual([server.capability_calls() for server in (plain, markup, plain_again)],
                         [1, 1, 1])
        self.assert_ends_cleanly()

    def test_a_server_that_starts_after_a_notice_without_one_is_asked(self):
        self.start_steps()
        self.step(_MARKUP_TEXT)
        markup = self.start_server("markup", "--caps", "body,body-markup")
        self.assertEqual(self.wait_for_body(markup, self.step(_MARKUP_TEXT)),
                         _ESCAPED_MARKUP_TEXT)
        self.assertEqual(list(markup.bodies()), ["page 2"])
        self.assert_ends_cleanly()

    def test_an_empty_list_of_capabilities_is_an_answer(self):
        server = self.start_server("bare", "--caps", "")
        self.start_steps()
        for _ in range(3):
            title = self.step(_MARKUP_TEXT)
            self.assertEqual(self.wait_for_body(server, title), _MARKUP_TEXT)
        self.assertEqual(server.capability_calls(), 1)
        self.assert_ends_cleanly()


_CUT_LINE = ("larkspan: a notice's title and body pass 262144 bytes; it is shown cut to them")


class OversizedNotices(StepsTest):
    def shown_after_an_oversized_one(self, server, text, repeat, escaped_unit):
        self.start_steps()
        since = time.monotonic()
        oversized = self.step(text, repeat, limit_s=120)
        later = self.step("later")
        self.assertTrue(wait_until(lambda: later in server.bodies(), 60), self.errors())
        print("the oversized notice and a later one shown in %.1f s" %
              (time.monotonic() - since), file=sys.stderr)
        self.assertIsNone(self.program.poll())
        body = server.bodies()[oversized]
        # The start of the text, cut between two escapes, within the bound.
        self.assertLessEqual(len((oversized + body).encode()), 262144)
        self.assertGreater(len(body.encode()), 262144 - 64)
        self.assertEqual(body, escaped_unit * (len(body) // len(escaped_unit)))
        self.assertEqual(server.bodies()[later], "later")
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output()[1].splitlines(), [_CUT_LINE])

    def test_thirty_million_ampersands_to_a_markup_server(self):
        server = self.start_server("markup", "--caps", "body,body-markup")
        self.shown_after_an_oversized_one(server, "&", 30_000_000, "&amp;")

    def test_forty_megabytes_of_plain_text(self):
        server = self.start_server("plain")
        self.shown_after_an_oversized_one(server, "x", 40_000_000, "x")


class LostSessionBus(StepsTest):
    """The session bus goes away and a new one comes up at the same address."""

    def start_bus(self):
        read_fd, write_fd = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + self.bus_config, "--nofork",
             "--print-address=" + str(write_fd)], pass_fds=(write_fd,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.session.processes.append(bus)
        # The bus prints its address once it listens.
        with os.fdopen(read_fd) as address:
            self.assertTrue(address.readline().startswith(
                self.session.env["DBUS_SESSION_BUS_ADDRESS"]))
        return bus

    def test_notices_are_shown_again_on_a_new_bus_and_the_program_runs_on(self):
        socket = self.session.path("fixed-bus")
        self.bus_config = self.session.path("fixed-bus.conf")
        with open(self.bus_config, "w") as f:
            f.write(_BUS_CONFIG.replace("unix:dir={dir}", "unix:path=" + socket))
        self.session.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket
        bus = self.start_bus()
        first_server = self.start_server("first")
        self.start_steps()
        before = self.step("before")
        self.assertTrue(wait_until(lambda: before in first_server.bodies(), 30), self.errors())

        first_server.stop()
        bus.terminate()
        bus.wait(10)
        lost = self.step("while the bus is away")
        time.sleep(2)
        self.assertIsNone(self.program.poll(), "the program ended with the bus")

        self.start_bus()
        second_server = self.start_server("second")
        after = self.step("after")
        self.assertTrue(wait_until(lambda: after in second_server.bodies(), 30), self.errors())
        self.assertNotIn(lost, second_server.bodies())
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output()[1].splitlines(), [
            "larkspan: the session bus connection was lost; notices are shown again once a new "
            "one is made"])


class ReminderFlood(NoticeTest):
    def test_reminders_due_at_once_are_each_shown_once_and_not_again_after_a_restart(self):
        notices = self.session.start_notification_server()
        self.server.pages["/app"] = _DUE_AT_ONCE_PAGE
        self.start()
        self.assertEqual(self.server.report("sent", limit_s=60)["set"], {"resolved": None})
        due = {"due %d" % i for i in range(_DUE_AT_ONCE)}

        def shown():
            return [n["summary"] for n in notices.notices()]

        # The next scheduler cycle finds them all due.
        self.assertTrue(wait_until(lambda: shown(), 30), self.errors())
        since = time.monotonic()
        everything = wait_until(lambda: due <= set(shown()), 120)
        print("%d of %d reminders shown, the last %.1f s after the first" %
              (len(due & set(shown())), _DUE_AT_ONCE, time.monotonic() - since),
              file=sys.stderr)
        self.assertTrue(everything, self.errors())
        time.sleep(1)
        self.assertEqual(sorted(shown()), sorted(due))
        self.assert_ends_cleanly()

        # A start whose page hands over nothing: the file's keys keep each reminder shown.
        self.server.pages["/app"] = _QUIET_PAGE
        self.start()
        self.server.report("quiet")
        time.sleep(17)
        self.assertEqual(sorted(shown()), sorted(due))
        self.assert_ends_cleanly()


class NoticeFlood(NoticeTest):
    suite = staticmethod(lambda port: {"/app": _FLOOD_PAGE})

    def flood(self, notification_server):
        self.start()
        self.assertEqual(self.server.report("sent", limit_s=60)["set"], {"resolved": None})
        # The next scheduler cycle finds all thousand due at once.
        self.assertTrue(wait_until(lambda: self.fired_count() == 1000, 40), self.errors())
        if notification_server is not None:
            def summaries():
                return [n["summary"] for n in notification_server.notices()]

            due = ["due %d" % i for i in range(1000)]
            # Every reminder arrives; of the page's notices the newest at least, since a flood
            # that outruns the server costs the oldest waiting ones.
            self.assertTrue(wait_until(
                lambda: set(due + ["page 999"]) <= set(summaries()), 90), self.errors())
            time.sleep(1)
            shown = summaries()
            self.assertEqual(len(shown), len(set(shown)))
            self.assertEqual(sorted(s for s in shown if s.startswith("due ")), sorted(due))
            pages_shown = [int(s.split()[1]) for s in shown if s.startswith("page ")]
            self.assertEqual(pages_shown, sorted(pages_shown))
        else:
            time.sleep(3)
        self.server.pages["/go"] = "go"
        self.assertEqual(self.server.report("after")["capabilities"], {"resolved": CAPABILITIES})
        self.assert_ends_cleanly(may_drop_page_notices=True)

    def test_with_a_notification_server_every_notice_arrives_once(self):
        self.flood(self.session.start_notification_server())

    def test_without_a_notification_server_the_program_runs_on(self):
        self.flood(None)


class ReminderNotices(NoticeTest):
    def test_two_reminders_are_shown_once_each_and_not_again_after_a_restart(self):
        notices = self.session.start_notification_server()
        now = time.time()
        items = [
            {"id": "call", "at": _rfc3339(now), "title": "Call Ann",
             "body": "About the <plan> & \"budget\"", "url": "https://x.test/call"},
            {"id": "water", "at": _rfc3339(now + 20), "title": "Water the plants",
             "body": "Both windows", "url": "https://x.test/water"},
        ]
        self.server.pages["/app"] = _set_reminders_page(items)
        self.start()
        expected = [
            {"app_name": IDENTIFIER, "replaces_id": 0, "app_icon": "", "summary": "Call Ann",
             "body": "About the <plan> & \"budget\"", "actions": [],
             "hints": {"suppress-sound": True, "sender-pid": self.program.pid},
             "expire_timeout": -1},
            {"app_name": IDENTIFIER, "replaces_id": 0, "app_icon": "",
             "summary": "Water the plants", "body": "Both windows", "actions": [],
             "hints": {"suppress-sound": True, "sender-pid": self.program.pid},
             "expire_timeout": -1},
        ]
        self.assertEqual(self.server.report("set")["result"], {"resolved": None})
        self.assertTrue(wait_until(lambda: len(notices.notices()) >= 2, 60))
        time.sleep(16)  # a further scheduler cycle shows nothing again
        self.assertEqual(notices.notices(), expected)
        self.assert_ends_cleanly()

        # The page hands over the same list again; the file says both were shown.
        self.start()
        self.assertEqual(self.server.report("set", index=1)["result"], {"resolved": None})
        time.sleep(16)
        self.assertEqual(notices.notices(), expected)
        self.assert_ends_cleanly()


class NoticeBodies(NoticeTest):
    suite = staticmethod(lambda port: {"/app": _MARKUP_PAGE})

    def bodies_shown(self, *server_options):
        notices = self.session.start_notification_server(*server_options)
        self.start()
        sent = self.server.report("sent")
        self.assertEqual((sent["set"], sent["shown"]), ({"resolved": None}, {"resolved": None}))
        self.assertTrue(wait_until(lambda: len(notices.notices()) >= 2, 40), self.errors())
        self.assert_ends_cleanly()
        return {n["summary"]: n["body"] for n in notices.notices()}

    def test_a_server_without_body_markup_gets_the_plain_text(self):
        self.assertEqual(self.bodies_shown(), {"due": _MARKUP_TEXT, "page": _MARKUP_TEXT})

    def test_a_server_that_reads_body_markup_gets_the_text_escaped(self):
        escaped = "Don&apos;t &lt;plan&gt; &amp; &quot;budget&quot;"
        self.assertEqual(self.bodies_shown("--caps", "body,body-markup"),
                         {"due": escaped, "page": escaped})


class NoticeStall(NoticeTest, SingleInstanceTest):
    suite = staticmethod(lambda port: {"/app": _STALL_PAGE})

    def test_a_stalled_server_bounds_the_waiting_page_notices_and_a_reminder_goes_first(self):
        notices = self.session.start_notification_server("--stalled")
        self.start()
        self.server.report("loaded")
        peak_before_kib = _peak_memory_kib(self.program.pid)
        self.server.pages["/go"] = "go"
        flooded = self.server.report("flooded", limit_s=120)
        self.assertEqual((flooded["failed"], flooded["set"]), ([], {"resolved": None}))
        # Every page call was answered while the server answered nothing.
        self.assertLess(flooded["slowestMs"], 1000)
        peak_growth_mib = (_peak_memory_kib(self.program.pid) - peak_before_kib) / 1024
        self.assertTrue(wait_until(lambda: self.fired_count() == 1, 40), self.errors())
        print("slowest page call %.1f ms, peak memory grew %.0f MiB" %
              (flooded["slowestMs"], peak_growth_mib), file=sys.stderr)
        # The notices that may wait hold a small share of the flood's bodies.
        flood_mib = _STALL_PAGE_COUNT * _STALL_BODY_BYTES / (1024 * 1024)
        self.assertLess(peak_growth_mib, flood_mib / 2)
        self.assertEqual(self.session.output()[1].splitlines(), [_PAGE_DROP_LINE])

        # The window still hides and shows.
        self.hand_over_s(self.visible()[0])

        notices.process.send_signal(signal.SIGUSR1)
        last = "page %d" % (_STALL_PAGE_COUNT - 1)
        self.assertTrue(wait_until(
            lambda: last in [n["summary"] for n in notices.notices()], 60), self.errors())
        time.sleep(1)
        summaries = [n["summary"] for n in notices.notices()]
        self.assertEqual(len(summaries), len(set(summaries)), summaries)
        # Those under way when the reminder fell due, the reminder, then the newest page notices.
        due = summaries.index("due")
        kept = ["page %d" % i for i in range(_STALL_PAGE_COUNT - 64, _STALL_PAGE_COUNT)]
        self.assertEqual(summaries[due + 1:], kept)
        self.assertLessEqual(due, 2, summaries)
        self.assertTrue(all(summary not in kept for summary in summaries[:due]), summaries)

        since = time.monotonic()
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        print("SIGTERM ended the program in %.2f s" % (time.monotonic() - since),
              file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
