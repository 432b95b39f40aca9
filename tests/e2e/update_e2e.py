"""End-to-end road of an update with the real program under Xvfb: a test build whose update
endpoint is a loopback HTTPS server trusted through the test's own authority publishes 0.2.3,
signed with minisign and the test build's key. A good signature gives the notice and the tray
item that starts the recording installer; a bad one changes nothing."""

import base64
import json
import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop_e2e import TrayHost  # noqa: E402
from desktop_session import SYSTEM_PYTHON  # noqa: E402
from shell_e2e import IDENTIFIER, ProgramTest, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
UPDATE_PROGRAM = os.environ.get("LARKSPAN_E2E_UPDATE_PROGRAM", "")
UPDATE_PORT = int(os.environ.get("LARKSPAN_E2E_UPDATE_PORT", "0"))
# The authority file whose path the test build trusts; made afresh by each test.
AUTHORITY = os.environ.get("LARKSPAN_E2E_UPDATE_AUTHORITY", "")
HTTPS_SERVER = os.environ.get("LARKSPAN_E2E_HTTPS_SERVER", "")
SECRET_KEY = os.path.join(HERE, "update_key", "larkspan-e2e.key")

# An MSI package is recognised by the compound-file signature.
PACKAGE = bytes.fromhex("d0cf11e0a1b11ae1") + b"Larkspan 0.2.3 for the end-to-end test"
READY_BODY = "Version 0.2.3 will install when you choose \u201cRestart to update\u201d in the tray."


def _run(*command):
    subprocess.run(command, check=True, capture_output=True, timeout=60)


def make_authority(folder):
    """A test authority at AUTHORITY and a certificate it issued for localhost: (cert, key)."""
    os.makedirs(os.path.dirname(AUTHORITY), exist_ok=True)
    ca_key = os.path.join(folder, "ca.key")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    _run("openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", AUTHORITY, "-days", "1",
         "-subj", "/CN=Larkspan E2E Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    cert, key = os.path.join(folder, "localhost.pem"), os.path.join(folder, "localhost.key")
    request, extensions = os.path.join(folder, "localhost.csr"), os.path.join(folder, "ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    _run("openssl", "req", *ec, "-keyout", key, "-out", request, "-subj", "/CN=localhost")
    _run("openssl", "x509", "-req", "-in", request, "-CA", AUTHORITY, "-CAkey", ca_key,
         "-CAcreateserial", "-out", cert, "-days", "1", "-extfile", extensions)
    return cert, key


def minisign_signature(folder, signed_bytes):
    """The release record's signature text: base64 of minisign's signature file for the bytes."""
    signed = os.path.join(folder, "signed.bin")
    with open(signed, "wb") as f:
        f.write(signed_bytes)
    _run("minisign", "-S", "-s", SECRET_KEY, "-m", signed, "-x", signed + ".minisig", "-t",
         "version:0.2.3")
    with open(signed + ".minisig", "rb") as f:
        return base64.b64encode(f.read()).decode()


class UpdateRoad(TrayHost, ProgramTest):
    def start(self, *args):
        self.program = self.session.start(UPDATE_PROGRAM, *args)
        return self.program

    def setUp(self):
        super().setUp()
        self.notices = self.session.start_notification_server()
        # The accessibility bus tells the test what the tray menu shows; the program finds it
        # at its start.
        self.session.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.session.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(wait_until(self.accessibility_bus_up, 20))
        self.installer_log = self.session.path("msiexec.txt")
        msiexec = self.session.path("windows", "System32", "msiexec.exe")
        os.makedirs(os.path.dirname(msiexec))
        with open(msiexec, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s'\n" % self.installer_log)
        os.chmod(msiexec, 0o755)
        self.session.env["SYSTEMROOT"] = self.session.path("windows")

    def accessibility_bus_up(self):
        answer = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"], env=self.session.env, capture_output=True, text=True,
            timeout=10)
        return "boolean true" in answer.stdout

    def publish(self, signed_bytes):
        """Serves the release 0.2.3 with PACKAGE and a signature made over `signed_bytes`."""
        folder = self.session.path("updates")
        os.makedirs(folder)
        cert, key = make_authority(folder)
        package = os.path.join(folder, "package.msi")
        with open(package, "wb") as f:
            f.write(PACKAGE)
        base = "https://localhost:%d" % UPDATE_PORT
        record = {"version": "0.2.3", "notes": "end to end", "platforms": {
            "windows-x86_64-msi": {"url": base + "/Larkspan-0.2.3.msi",
                                   "signature": minisign_signature(folder, signed_bytes)}}}
        routes = os.path.join(folder, "routes.json")
        with open(routes, "w") as f:
            json.dump({"/desktop/latest.json": {"body": json.dumps(record)},
                       "/Larkspan-0.2.3.msi": {"body_file": package}}, f)
        self.requests_log = os.path.join(folder, "requests.log")
        port_file = os.path.join(folder, "port")
        server = subprocess.Popen(
            [SYSTEM_PYTHON, HTTPS_SERVER, "--cert", cert, "--key", key, "--routes", routes,
             "--log", self.requests_log, "--port-file", port_file, "--port", str(UPDATE_PORT)])
        self.session.processes.append(server)
        self.assertTrue(wait_until(lambda: os.path.exists(port_file), 15))

    def requested_paths(self):
        if not os.path.exists(self.requests_log):
            return []
        with open(self.requests_log) as f:
            return [json.loads(line)["path"] for line in f]

    def read_update_item(self):
        """The tray menu's update item as the accessibility bus reports it, the menu open; None
        until it is there. A read that meets the menu while it is still being built fails, and
        the caller asks again."""
        result = subprocess.run(
            [SYSTEM_PYTHON, os.path.join(HERE, "accessible_menu.py"),
             os.path.basename(UPDATE_PROGRAM)], env=self.session.env, capture_output=True,
            text=True, timeout=30)
        if result.returncode != 0:
            return None
        items = json.loads(result.stdout)
        return items[4] if len(items) == 6 else None

    def update_item(self):
        found = []
        self.assertTrue(wait_until(lambda: found.append(self.read_update_item()) or found[-1], 10))
        return found[-1]

    def open_menu(self):
        self.click_icon(3)
        self.update_item()

    def test_a_signed_release_is_announced_and_its_item_starts_the_installer(self):
        self.publish(PACKAGE)
        self.start_in_tray()
        self.assertTrue(wait_until(lambda: self.notices.notices(), 60))
        self.assertEqual([(n["summary"], n["body"]) for n in self.notices.notices()],
                         [("Update ready", READY_BODY)])

        self.open_menu()
        self.assertTrue(wait_until(
            lambda: (self.read_update_item() or {}).get("label") == "Restart to update (0.2.3)",
            10))
        item = self.update_item()
        self.assertTrue(item["enabled"])
        self.xdotool("mousemove", str(item["x"] + item["width"] // 2),
                     str(item["y"] + item["height"] // 2), "click", "1")

        self.assertEqual(self.program.wait(20), 0)
        with open(self.installer_log) as f:
            arguments = f.read().splitlines()
        installer = re.escape(self.session.path("tmp")) + \
            r"/Larkspan-0\.2\.3-updater-[A-Za-z0-9]{6}/Larkspan-0\.2\.3-installer\.msi"
        self.assertEqual(len(arguments), 6, arguments)
        self.assertRegex(arguments[1], "^" + installer + "$")
        self.assertEqual(arguments[:1] + arguments[2:],
                         ["/i", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
                          "LAUNCHAPPARGS="])
        with open(arguments[1], "rb") as f:
            self.assertEqual(f.read(), PACKAGE)
        self.assertEqual(self.requested_paths(), ["/desktop/latest.json", "/Larkspan-0.2.3.msi"])
        self.assertFalse(os.path.exists(
            self.session.path("data", IDENTIFIER, ".window-state.json")))
        self.assertEqual(len(self.notices.notices()), 1)

    def test_a_bad_signature_changes_nothing(self):
        self.publish(PACKAGE + b" but not as published")
        self.start_in_tray()
        self.assertTrue(wait_until(lambda: len(self.requested_paths()) == 2, 60))
        time.sleep(3)  # long enough for a notice and a relabelled item to show
        self.open_menu()
        self.assertEqual(self.update_item()["label"], "Up to date")
        self.assertFalse(self.update_item()["enabled"])
        self.assertEqual(self.notices.notices(), [])
        self.assertFalse(os.path.exists(self.installer_log))
        self.xdotool("key", "Escape")
        self.assertEqual(self.stop_with(signal.SIGTERM), 0)


if __name__ == "__main__":
    unittest.main()
