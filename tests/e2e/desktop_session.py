"""A private desktop for one run of the real program: Xvfb, a session D-Bus that starts no
services, XDG folders in a temporary folder, and a loopback HTTP server standing in for the
application server. Every process started here is stopped by its id."""

import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import x11_window

_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def _read_line(fd, limit_s):
    """Reads one line a child writes to a pipe, within a time limit."""
    deadline = time.monotonic() + limit_s
    data = b""
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise TimeoutError("no line from child")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        if not chunk:
            break
        data += chunk
    os.close(fd)
    return data.decode().strip()


def take_port_lock(port, limit_s):
    """Holds the loopback port shared by every build tree's end-to-end runs (and the start-up
    measurement); returns the lock's descriptor, to be closed when done."""
    fd = os.open(os.path.join(tempfile.gettempdir(), "larkspan-e2e-port-%d.lock" % port),
                 os.O_CREAT | os.O_RDWR, 0o600)
    deadline = time.monotonic() + limit_s
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return fd
        except BlockingIOError:
            if time.monotonic() > deadline:
                os.close(fd)
                raise TimeoutError("port %d stayed in use by another test run" % port)
            time.sleep(0.2)


def _bind(port, handler, limit_s):
    """The server on the port, waiting while a run that does not take the lock still holds it."""
    deadline = time.monotonic() + limit_s
    while True:
        try:
            return ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.5)


def _stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


class AppServer:
    """The application server on loopback: answers the health probe, serves the test's pages
    by path and collects the reports the pages post to /report."""

    def __init__(self, port):
        # The port is fixed in the test build, so runs from other build trees on this machine
        # take turns on it.
        self._lock = take_port_lock(port, limit_s=180)
        self.pages = {}
        self.health_delay_s = 0.0
        self.first_health = None
        self.requests = []
        self._reports = []
        self._changed = threading.Condition()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _send(self, status, body=b"", content_type="text/html; charset=utf-8"):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?")[0]
                with server._changed:
                    server.requests.append(path)
                if path == "/health":
                    with server._changed:
                        if server.first_health is None:
                            server.first_health = time.monotonic()
                            server._changed.notify_all()
                    time.sleep(server.health_delay_s)
                    self._send(204)
                elif path in server.pages:
                    self._send(200, server.pages[path].encode())
                else:
                    self._send(404)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                if self.path == "/report":
                    with server._changed:
                        server._reports.append(json.loads(body))
                        server._changed.notify_all()
                self._send(204)

            def do_OPTIONS(self):
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "content-type")
                self.end_headers()

        try:
            self._http = _bind(port, Handler, limit_s=60)
        except BaseException:
            os.close(self._lock)
            raise
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)
        self._thread.start()

    def wait_for(self, predicate, limit_s):
        deadline = time.monotonic() + limit_s
        with self._changed:
            while not predicate():
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self._changed.wait(left)
        return True

    def report(self, name, limit_s=30, index=0):
        """The report the pages posted under `name`, the first one or the one at `index`."""
        found = []

        def has_report():
            found[:] = [r for r in self._reports if r.get("name") == name]
            return len(found) > index

        if not self.wait_for(has_report, limit_s):
            raise TimeoutError("no report " + name + "; requests: " + ", ".join(self.requests))
        return found[index]

    def close(self):
        self._http.shutdown()
        self._http.server_close()
        os.close(self._lock)


# The helpers that need Debian's GObject bindings run under the interpreter that has them.
SYSTEM_PYTHON = os.environ.get("LARKSPAN_E2E_PYTHON3", sys.executable)
_HERE = os.path.dirname(os.path.abspath(__file__))


class NotificationServer:
    """The test's own org.freedesktop.Notifications on the session's bus (notification_server.py),
    recording every Notify call; `options` are that script's own (capabilities, stalled)."""

    def __init__(self, session, *options):
        self._log = session.path("notices.jsonl")
        ready = session.path("notices.ready")
        process = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(_HERE, "notification_server.py"), "--log", self._log,
             "--ready-file", ready, *options], env=session.env, stdout=subprocess.DEVNULL)
        session.processes.append(process)
        self.process = process
        deadline = time.monotonic() + 20
        while not os.path.exists(ready):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the notification server did not start")
            time.sleep(0.05)

    def notices(self):
        """Every Notify call so far, in the order received."""
        if not os.path.exists(self._log):
            return []
        with open(self._log, encoding="utf-8") as log:
            return [json.loads(line) for line in log if line.endswith("\n")]


# The e2e build's identifier names its folders, and the state of window `main` it restores.
_IDENTIFIER = "in.vantorel.larkspan"
_WINDOW_RECORD = {"width": 800, "height": 600, "x": 100, "y": 50, "prev_x": 0, "prev_y": 0,
                  "maximized": False, "visible": True, "decorated": True, "fullscreen": False}


# The window managers the tests run under; neither joins a session manager.
_WINDOW_MANAGERS = {"openbox": ["openbox", "--sm-disable"], "icewm": ["icewm"]}


class DesktopSession:
    """Xvfb, a private session bus and the XDG folders of one run."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="larkspan-e2e-")
        self.processes = []
        self.display = None
        self.env = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        read_fd, write_fd = os.pipe()
        # No reset when the last client leaves: a server resetting between two runs of the
        # program refuses the second one's connection ("cannot open the X11 display").
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset", "-screen", "0",
             "1600x1000x24"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(xvfb)
        self.display = ":" + _read_line(read_fd, 20)

        bus_dir = self.path("bus")
        os.makedirs(bus_dir)
        config = self.path("bus.conf")
        with open(config, "w") as f:
            f.write(_BUS_CONFIG.format(dir=bus_dir))
        read_fd, write_fd = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config, "--nofork",
             "--print-address=" + str(write_fd)], pass_fds=(write_fd,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(bus)
        bus_address = _read_line(read_fd, 20)

        for folder in ("home", "data", "config", "cache", "runtime", "tmp"):
            os.makedirs(self.path(folder), mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": bus_address,
            "HOME": self.path("home"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "TMPDIR": self.path("tmp"),
        }

    def start_window_manager(self, name="openbox"):
        """Runs a window manager (`openbox` or `icewm`, each with its own defaults) on this
        desktop; returns once it manages windows."""
        command = _WINDOW_MANAGERS[name]
        manager = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(manager)
        if not x11_window.wait_for_window_manager(self.display, lambda: manager.poll() is None,
                                                  limit_s=20):
            raise RuntimeError("the window manager did not start")

    def start_notification_server(self, *options):
        return NotificationServer(self, *options)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def window_state_file(self):
        return self.path("data", _IDENTIFIER, ".window-state.json")

    def save_window_state(self, **changes):
        """Writes the state of window `main` that the program restores at its next start: an
        800x600 window, visible, with `changes` applied."""
        record = dict(_WINDOW_RECORD)
        record.update(changes)
        os.makedirs(os.path.dirname(self.window_state_file()), exist_ok=True)
        with open(self.window_state_file(), "w") as f:
            json.dump({"main": record}, f)

    def start(self, program, *args):
        """Starts `program` in this desktop with its output captured in files."""
        out = open(self.path("stdout.txt"), "wb")
        err = open(self.path("stderr.txt"), "wb")
        process = subprocess.Popen([program, *args], env=self.env, stdout=out, stderr=err,
                                   cwd=self.path("home"))
        out.close()
        err.close()
        self.processes.append(process)
        return process

    def output(self):
        with open(self.path("stdout.txt"), "rb") as out, open(self.path("stderr.txt"), "rb") as err:
            return out.read().decode(errors="replace"), err.read().decode(errors="replace")

    def window_ids(self, title, visible_only=False):
        command = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else [])
        result = subprocess.run(command + ["--name", "^" + title + "$"], env=self.env,
                                capture_output=True, text=True, timeout=10)
        return [int(line) for line in result.stdout.split()]

    def window_geometry(self, window_id):
        """(x, y, width, height) of a window on the screen."""
        result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window_id)],
                                env=self.env, capture_output=True, text=True, timeout=10)
        values = dict(line.split("=", 1) for line in result.stdout.split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self, png_path):
        """Saves the screen as PNG when xwd and ImageMagick's convert are installed."""
        if not (shutil.which("xwd") and os.path.exists("/usr/bin/convert")):
            return False
        dump = subprocess.run(["xwd", "-root", "-display", self.display], capture_output=True,
                              timeout=20, check=True).stdout
        subprocess.run(["/usr/bin/convert", "xwd:-", png_path], input=dump, timeout=20,
                       check=True)
        return True

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            _stop(process)
        shutil.rmtree(self.root, ignore_errors=True)
