"""What a window manager would do to or read from a window: the close request
(WM_DELETE_WINDOW) and the size hints."""

import ctypes
import ctypes.util

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p,
                                   ctypes.c_void_p]

_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [
        (name, ctypes.c_int) for name in (
            "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
            "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
            "max_aspect_y", "base_width", "base_height", "win_gravity")]


_P_MIN_SIZE = 1 << 4


def _open(display_name):
    display = _x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display " + display_name)
    return display


def min_size(display_name, window_id):
    """The window's minimum size as it asks the window manager for it, or None."""
    display = _open(display_name)
    try:
        hints = _SizeHints()
        supplied = ctypes.c_long()
        if not _x11.XGetWMNormalHints(display, window_id, ctypes.byref(hints),
                                      ctypes.byref(supplied)):
            return None
        if not hints.flags & _P_MIN_SIZE:
            return None
        return hints.min_width, hints.min_height
    finally:
        _x11.XCloseDisplay(display)


def request_close(display_name, window_id):
    display = _open(display_name)
    try:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window_id
        event.client.message_type = _x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        if not _x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        _x11.XFlush(display)
    finally:
        _x11.XCloseDisplay(display)
