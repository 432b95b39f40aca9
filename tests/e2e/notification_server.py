#!/usr/bin/env python3
"""A desktop notification server of the tests' own on the session bus of $DBUS_SESSION_BUS_ADDRESS.

Owns org.freedesktop.Notifications, advertises the capabilities given (by default only "body")
and appends every Notify call, as it arrives, to the log file as one JSON line: {"app_name",
"replaces_id", "app_icon", "summary", "body", "actions", "hints", "expire_timeout"}, hints reduced
to plain values. Writes the ready file once the name is owned. With --stalled it takes calls but
answers none until SIGUSR1, then answers those held, in order, and every later one at once. With
--unanswered-capabilities it answers every call but GetCapabilities, which it never answers.
The name is owned so that another server may take it, and with --replace this one takes it
from the server that owns it. Each GetCapabilities call adds one line to --capabilities-log.
Runs until it is stopped by SIGTERM."""

import argparse
import json
import os
import signal

from gi.repository import Gio, GLib

_INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready-file", required=True)
    parser.add_argument("--caps", default="body", help="capabilities, separated by commas")
    parser.add_argument("--stalled", action="store_true")
    parser.add_argument("--unanswered-capabilities", action="store_true")
    parser.add_argument("--replace", action="store_true")
    parser.add_argument("--capabilities-log")
    args = parser.parse_args()

    loop = GLib.MainLoop()
    log = open(args.log, "a", encoding="utf-8")
    last_id = [0]
    held = [] if args.stalled else None
    never_answered = []

    def answer(method, invocation):
        if method == "GetCapabilities":
            caps = args.caps.split(",") if args.caps else []
            invocation.return_value(GLib.Variant("(as)", (caps,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("e2e", "larkspan", "1", "1.2")))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "Notify":
            last_id[0] += 1
            invocation.return_value(GLib.Variant("(u)", (last_id[0],)))

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "GetCapabilities" and args.capabilities_log:
            with open(args.capabilities_log, "a", encoding="utf-8") as calls:
                calls.write("GetCapabilities\n")
        if method == "GetCapabilities" and args.unanswered_capabilities:
            never_answered.append(invocation)
            return
        if method == "Notify":
            (app_name, replaces_id, app_icon, summary, body, actions, hints,
             expire_timeout) = parameters.unpack()
            log.write(json.dumps({
                "app_name": app_name, "replaces_id": replaces_id, "app_icon": app_icon,
                "summary": summary, "body": body, "actions": actions, "hints": hints,
                "expire_timeout": expire_timeout}) + "\n")
            log.flush()
        if held is None:
            answer(method, invocation)
        else:
            held.append((method, invocation))

    def recover():
        nonlocal held
        for method, invocation in held or []:
            answer(method, invocation)
        held = None
        return GLib.SOURCE_CONTINUE

    def on_name_acquired(*unused):
        with open(args.ready_file + ".part", "w", encoding="utf-8") as ready:
            ready.write(str(os.getpid()))
        os.rename(args.ready_file + ".part", args.ready_file)

    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(_INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], on_call)
    flags = Gio.BusNameOwnerFlags.ALLOW_REPLACEMENT
    if args.replace:
        flags |= Gio.BusNameOwnerFlags.REPLACE
    Gio.bus_own_name_on_connection(connection, "org.freedesktop.Notifications", flags,
                                   on_name_acquired, None)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, recover)
    loop.run()


if __name__ == "__main__":
    main()
