# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""A stand-in for the maker's web server, on 127.0.0.1 only: it answers GET requests from
a table and records each request, for the update check and the error report."""

import collections
import http.server
import threading
import urllib.parse

from desktop import wait_until

Request = collections.namedtuple("Request", "path query headers")


class Hold:
    """A route that reads the request and never answers, until the server stops."""


class Drip:
    """A route that answers `body` (200, with its Content-Length), the status line and
    headers included, one byte every `interval` seconds, until done or the server stops."""

    def __init__(self, body, interval):
        self.body = body.encode() if isinstance(body, str) else body
        self.interval = interval


class LongHeader:
    """A route that answers a status line, then `size` bytes of header lines (None:
    without end, until the client or the server stops), then an empty body."""

    def __init__(self, size=None):
        self.size = size


class LocalServer:
    """`routes` maps a path ("/ver.txt") to the body (bytes or str) of a 200 answer, to
    a (status, body) pair, or to a Hold, Drip or LongHeader; any other path gets 404. Use it in a
    `with` block."""

    def __init__(self, routes=None):
        self.routes = dict(routes or {})
        self.requests = []
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self._handler())
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self._stopping.set()
        if self._thread.is_alive():
            self._server.shutdown()
        self._server.server_close()

    def url(self, path="/"):
        return "http://127.0.0.1:{}/{}".format(self._server.server_address[1], path.lstrip("/"))

    def requested(self, path):
        with self._lock:
            return [r for r in self.requests if r.path == path]

    def wait_request(self, path, timeout=None):
        """Waits for a request of `path`; gives the first one."""
        return wait_until(lambda: self.requested(path), "a request of " + path, timeout)[0]

    def _answer(self, handler):
        parts = urllib.parse.urlsplit(handler.path)
        with self._lock:
            self.requests.append(Request(parts.path, urllib.parse.parse_qs(parts.query),
                                         dict(handler.headers.items())))
            route = self.routes.get(parts.path)
        if isinstance(route, Hold):
            self._stopping.wait(120)
            return
        if isinstance(route, Drip):
            wire = "HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n".format(
                len(route.body)).encode() + route.body
            for i in range(len(wire)):
                if self._stopping.wait(route.interval):
                    return
                handler.wfile.write(wire[i:i + 1])
                handler.wfile.flush()
            return
        if isinstance(route, LongHeader):
            line = b"X-Padding: " + b"p" * 1011 + b"\r\n"
            sent = 0
            try:
                handler.wfile.write(b"HTTP/1.1 200 OK\r\n")
                while (route.size is None or sent < route.size) and not self._stopping.is_set():
                    handler.wfile.write(line * 64)
                    sent += len(line) * 64
                handler.wfile.write(b"Content-Length: 0\r\n\r\n")
            except OSError:
                pass  # the client gave up
            return
        status, body = route if isinstance(route, tuple) else (200, route)
        if route is None:
            status, body = 404, b"not found"
        body = body.encode() if isinstance(body, str) else body
        handler.send_response(status)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)

    def _handler(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server._answer(self)

            def log_message(self, *args):
                pass

        return Handler
