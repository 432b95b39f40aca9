"""End-to-end tests of desktop notices: reminders and web notifications reach the session's
notification server exactly as sent, once, also in a flood and without any server on the bus."""

import datetime
import json
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
from shell_e2e import IDENTIFIER, ProgramTest, wait_until  # noqa: E402

CAPABILITIES = ["reminders", "quick-add-shortcut", "updater", "sync-now"]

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

    def assert_ends_cleanly(self):
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)
        self.assertEqual(self.session.output(), ("", ""))


class NoticeFlood(NoticeTest):
    suite = staticmethod(lambda port: {"/app": _FLOOD_PAGE})

    def flood(self, notification_server):
        self.start()
        self.assertEqual(self.server.report("sent", limit_s=60)["set"], {"resolved": None})
        # The next scheduler cycle finds all thousand due at once.
        self.assertTrue(wait_until(lambda: self.fired_count() == 1000, 40), self.errors())
        if notification_server is not None:
            expected = sorted(["page %d" % i for i in range(1000)] +
                              ["due %d" % i for i in range(1000)])
            self.assertTrue(wait_until(lambda: len(notification_server.notices()) >= 2000, 90),
                            self.errors())
            time.sleep(1)
            summaries = sorted(n["summary"] for n in notification_server.notices())
            self.assertEqual(summaries, expected)
        else:
            time.sleep(3)
        self.server.pages["/go"] = "go"
        self.assertEqual(self.server.report("after")["capabilities"], {"resolved": CAPABILITIES})
        self.assert_ends_cleanly()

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
             "body": "About the &lt;plan&gt; &amp; &quot;budget&quot;", "actions": [],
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


if __name__ == "__main__":
    unittest.main()
