#!/usr/bin/env python3
"""Prints, as one JSON list, the menu items that an application shows on the screen as the
session's accessibility bus reports them: [{"label", "enabled", "x", "y", "width", "height"}].

Usage: accessible_menu.py <application name>"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def _items(node, found):
    if node.get_role() == Atspi.Role.MENU_ITEM:
        states = node.get_state_set()
        if states.contains(Atspi.StateType.SHOWING):
            box = node.get_extents(Atspi.CoordType.SCREEN)
            found.append({"label": node.get_name(),
                          "enabled": states.contains(Atspi.StateType.ENABLED),
                          "x": box.x, "y": box.y, "width": box.width, "height": box.height})
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            _items(child, found)


def main():
    desktop = Atspi.get_desktop(0)
    found = []
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_name() == sys.argv[1]:
            _items(application, found)
    print(json.dumps(found))


if __name__ == "__main__":
    main()
