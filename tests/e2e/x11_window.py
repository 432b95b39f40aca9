"""What a window manager would do to or read from a window: the close request
(WM_DELETE_WINDOW) and the size hints; and what a pager asks of and reads from a window
manager: its presence and a window's states (_NET_WM_STATE)."""

import ctypes
import ctypes.util
import time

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


def _send_client_message(display_name, window_id, message_type, values, to_window_manager):
    """Sends a 32-bit client message about the window, to the window itself or to the window
    manager through the root window. Values given as bytes are atom names."""
    display = _open(display_name)
    try:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window_id
        event.client.message_type = _x11.XInternAtom(display, message_type, 0)
        event.client.format = 32
        for i, value in enumerate(values):
            is_name = isinstance(value, bytes)
            event.client.data[i] = _x11.XInternAtom(display, value, 0) if is_name else value
        if to_window_manager:
            target = _x11.XDefaultRootWindow(display)
            mask = _SUBSTRUCTURE_REDIRECT_AND_NOTIFY
        else:
            target, mask = window_id, 0
        if not _x11.XSendEvent(display, target, 0, mask, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        _x11.XFlush(display)
    finally:
        _x11.XCloseDisplay(display)


def request_close(display_name, window_id):
    _send_client_message(display_name, window_id, b"WM_PROTOCOLS",
                         [b"WM_DELETE_WINDOW", _CURRENT_TIME], to_window_manager=False)


_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
_x11.XGetAtomName.restype = ctypes.c_void_p
_x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XFree.argtypes = [ctypes.c_void_p]

_ANY_PROPERTY_TYPE = 0
_SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)
_NET_WM_STATE_REMOVE = 0
_NET_WM_STATE_ADD = 1
_SOURCE_PAGER = 2
_CURRENT_TIME = 0


def _property_values(display, window_id, name):
    """The 32-bit values of a window property, or [] when it is not set."""
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    status = _x11.XGetWindowProperty(
        display, window_id, _x11.XInternAtom(display, name, 0), 0, 1024, 0,
        _ANY_PROPERTY_TYPE, ctypes.byref(actual_type), ctypes.byref(actual_format),
        ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    if status != 0 or not data.value:
        return []
    try:
        if actual_format.value != 32:
            return []
        return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
    finally:
        _x11.XFree(data)


def wait_for_window_manager(display_name, starting, limit_s):
    """Waits, while `starting()` holds, until a window manager names its check window on the
    root window. One connection stays open throughout: the server resets when its last client
    leaves, and refuses a window manager that connects meanwhile."""
    display = _open(display_name)
    try:
        root = _x11.XDefaultRootWindow(display)
        deadline = time.monotonic() + limit_s
        while not _property_values(display, root, b"_NET_SUPPORTING_WM_CHECK"):
            if not starting() or time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True
    finally:
        _x11.XCloseDisplay(display)


def wm_states(display_name, window_id):
    """The names in the window's _NET_WM_STATE, as the window manager keeps them."""
    display = _open(display_name)
    try:
        names = []
        for atom in _property_values(display, window_id, b"_NET_WM_STATE"):
            name = _x11.XGetAtomName(display, atom)
            names.append(ctypes.string_at(name).decode())
            _x11.XFree(name)
        return names
    finally:
        _x11.XCloseDisplay(display)


def request_states(display_name, window_id, *names, add=True):
    """Asks the window manager to add (or remove) one or two _NET_WM_STATE states, as a pager
    would."""
    atoms = [name.encode() for name in names] + [0] * (2 - len(names))
    action = _NET_WM_STATE_ADD if add else _NET_WM_STATE_REMOVE
    _send_client_message(display_name, window_id, b"_NET_WM_STATE",
                         [action, *atoms, _SOURCE_PAGER], to_window_manager=True)
