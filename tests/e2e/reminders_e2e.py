"""End-to-end tests of the reminders file on the real program: the fired keys it keeps across a
restart, against the test's own notification server."""

import datetime
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
from notices_e2e import NoticeTest  # noqa: E402
from shell_e2e import IDENTIFIER, wait_until  # noqa: E402

# A page that calls nothing: a start without a resend.
_QUIET_PAGE = pages._page("")


def _rfc3339(seconds):
    moment = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


def _reminder(reminder_id, at):
    return {"id": reminder_id, "at": at, "title": reminder_id, "body": "", "url": ""}


class ReminderKeys(NoticeTest):
    suite = staticmethod(lambda port: {"/app": _QUIET_PAGE})

    def seed(self, items):
        path = self.session.path("data", IDENTIFIER, "reminders.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump({"items": items, "fired": []}, f)

    def test_more_than_a_thousand_keys_that_can_still_fall_due_survive_a_restart(self):
        notices = self.session.start_notification_server()
        now = time.time()
        # A thousand a minute overdue, greater by bytes than the one that falls due a cycle later.
        overdue = ["z%04d" % i for i in range(1000)]
        items = [_reminder(i, _rfc3339(now - 60)) for i in overdue]
        items.append(_reminder("a-new", _rfc3339(now + 20)))
        self.seed(items)

        def shown():
            return [notice["summary"] for notice in notices.notices()]

        self.start()
        self.assertTrue(wait_until(lambda: len(shown()) >= 1000, 60), self.errors())
        self.assertNotIn("a-new", shown())
        self.assertTrue(wait_until(lambda: "a-new" in shown(), 60), self.errors())
        time.sleep(2)  # the cycle that showed it writes the file right after
        self.assert_ends_cleanly()

        self.start()
        time.sleep(16)  # the first cycle, at once, and one more
        self.assertEqual([name for name in shown() if name == "a-new"], ["a-new"])
        self.assertEqual(sorted(shown()), sorted(overdue + ["a-new"]))
        self.assertEqual(self.fired_count(), 1001)
        self.assert_ends_cleanly()


if __name__ == "__main__":
    unittest.main()
