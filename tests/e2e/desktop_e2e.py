"""End-to-end tests of the desktop services of the real program under Xvfb: start at login and
single instance."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pages  # noqa: E402
import x11_close  # noqa: E402
from shell_e2e import PROGRAM, ProgramTest, wait_until  # noqa: E402


class LoginAndSingleInstance(ProgramTest):
    suite = staticmethod(pages.main_suite)

    def visible(self):
        return self.session.window_ids("Larkspan", True)

    def test_the_start_writes_the_autostart_entry(self):
        self.start()
        entry = self.session.path("config", "autostart", "Larkspan.desktop")
        self.assertTrue(wait_until(lambda: os.path.exists(entry), 30))
        with open(entry) as f:
            self.assertIn("\nExec=" + os.path.realpath(PROGRAM) + " --minimized\n", f.read())
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)

    def test_a_second_launch_hands_over_and_the_first_shows_its_window(self):
        self.start()
        self.assertTrue(wait_until(self.visible, 30))
        window = self.visible()[0]
        x11_close.request_close(self.session.display, window)
        self.assertTrue(wait_until(lambda: not self.visible(), 10))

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


if __name__ == "__main__":
    unittest.main()
