# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The little of Xlib that a window manager would do for us: find a program's windows
and ask one to close, which runs the program's close handler (a plain destroy would not).

A window may go while the tree is walked (a box that closes): the call about it then
fails with BadWindow, which Xlib's default handler answers by ending the whole process.
Here that error only makes the call fail; any other still ends the process.
"""

import ctypes
from ctypes import POINTER, Structure, Union, byref, c_char_p, c_int, c_long, c_uint, \
    c_ulong, c_void_p

_x = ctypes.CDLL("libX11.so.6")
_x.XOpenDisplay.restype = c_void_p
_x.XOpenDisplay.argtypes = [c_char_p]
_x.XCloseDisplay.argtypes = [c_void_p]
_x.XDefaultRootWindow.restype = c_ulong
_x.XDefaultRootWindow.argtypes = [c_void_p]
_x.XInternAtom.restype = c_ulong
_x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
_x.XQueryTree.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong),
                          POINTER(POINTER(c_ulong)), POINTER(c_uint)]
_x.XFree.argtypes = [c_void_p]
_x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong,
                                  POINTER(c_ulong), POINTER(c_int), POINTER(c_ulong),
                                  POINTER(c_ulong), POINTER(c_void_p)]
_x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
_x.XFlush.argtypes = [c_void_p]
_x.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, c_void_p]

_BAD_WINDOW = 3


class _ErrorEvent(Structure):
    _fields_ = [("type", c_int), ("display", c_void_p), ("resourceid", c_ulong),
                ("serial", c_ulong), ("error_code", ctypes.c_ubyte),
                ("request_code", ctypes.c_ubyte), ("minor_code", ctypes.c_ubyte)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, POINTER(_ErrorEvent))
_x.XSetErrorHandler.restype = c_void_p
_x.XSetErrorHandler.argtypes = [c_void_p]


def _install_error_handler():
    previous = _x.XSetErrorHandler(None)  # the handler in force: Xlib's default

    def handler(display, event):
        if event.contents.error_code == _BAD_WINDOW:
            return 0
        return _ERROR_HANDLER(previous)(display, event)

    kept = _ERROR_HANDLER(handler)  # must outlive every call
    _x.XSetErrorHandler(ctypes.cast(kept, c_void_p))
    return kept


_error_handler = _install_error_handler()

_CLIENT_MESSAGE = 33
_IS_VIEWABLE = 2
_ANY_PROPERTY_TYPE = 0


class _ClientMessage(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int),
                ("display", c_void_p), ("window", c_ulong), ("message_type", c_ulong),
                ("format", c_int), ("data", c_long * 5)]


class _Event(Union):
    _fields_ = [("type", c_int), ("xclient", _ClientMessage), ("pad", c_long * 24)]


class _Attributes(Structure):
    _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int),
                ("border_width", c_int), ("depth", c_int), ("visual", c_void_p),
                ("root", c_ulong), ("class_", c_int), ("bit_gravity", c_int),
                ("win_gravity", c_int), ("backing_store", c_int), ("backing_planes", c_ulong),
                ("backing_pixel", c_ulong), ("save_under", c_int), ("colormap", c_ulong),
                ("map_installed", c_int), ("map_state", c_int), ("all_event_masks", c_long),
                ("your_event_mask", c_long), ("do_not_propagate_mask", c_long),
                ("override_redirect", c_int), ("screen", c_void_p)]


class Display:
    """One connection to the X server; use it in a `with` block."""

    def __init__(self, name):
        self._dpy = _x.XOpenDisplay(name.encode())
        if not self._dpy:
            raise RuntimeError("cannot open display " + name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        _x.XCloseDisplay(self._dpy)

    def _atom(self, name):
        return _x.XInternAtom(self._dpy, name.encode(), 0)

    def _property(self, window, name):
        kind, fmt, count, after = c_ulong(), c_int(), c_ulong(), c_ulong()
        data = c_void_p()
        if _x.XGetWindowProperty(self._dpy, window, self._atom(name), 0, 1024, 0,
                                 _ANY_PROPERTY_TYPE, byref(kind), byref(fmt), byref(count),
                                 byref(after), byref(data)) != 0 or not data:
            return None
        try:
            if fmt.value == 32:
                return list(ctypes.cast(data, POINTER(c_long))[:count.value])
            return ctypes.string_at(data, count.value).decode("utf-8", "replace")
        finally:
            _x.XFree(data)

    def _children(self, window):
        root, parent = c_ulong(), c_ulong()
        children, count = POINTER(c_ulong)(), c_uint()
        if not _x.XQueryTree(self._dpy, window, byref(root), byref(parent), byref(children),
                             byref(count)):
            return []
        try:
            return list(children[:count.value])
        finally:
            if children:
                _x.XFree(children)

    def _viewable(self, window):
        attributes = _Attributes()
        if not _x.XGetWindowAttributes(self._dpy, window, byref(attributes)):
            return False
        return attributes.map_state == _IS_VIEWABLE

    def windows_of(self, pid):
        """The shown top-level windows of a process: (window id, title) pairs."""
        found = []
        # Under a window manager the program's windows sit inside its frames.
        pending = [(w, 0) for w in self._children(_x.XDefaultRootWindow(self._dpy))]
        while pending:
            window, depth = pending.pop(0)
            owner = self._property(window, "_NET_WM_PID")
            if owner is None:
                if depth < 3 and self._viewable(window):
                    pending.extend((c, depth + 1) for c in self._children(window))
                continue
            if owner[0] == pid and self._viewable(window):
                found.append((window, self._property(window, "_NET_WM_NAME") or ""))
        return found

    def request_close(self, window):
        """What a window manager sends when the user presses the close box."""
        event = _Event()
        message = event.xclient
        message.type = _CLIENT_MESSAGE
        message.window = window
        message.message_type = self._atom("WM_PROTOCOLS")
        message.format = 32
        message.data[0] = self._atom("WM_DELETE_WINDOW")
        message.data[1] = 0  # CurrentTime
        _x.XSendEvent(self._dpy, window, 0, 0, byref(event))
        _x.XFlush(self._dpy)
