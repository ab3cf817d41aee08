#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Start-up of the game against a bare Qt main window with the same widgets, measured
side by side in one run under Xvfb: time from the start to the window shown (mapped,
as the X server tells), to the end of the process once asked to end (SIGTERM), and
peak memory (VmHWM).

usage: startup_bench.py QUARLO_BINARY BARE_BINARY SAVEDGAME_WRITER [RUNS]
Cases: update check off; update check on against a local server; both again while a
helper process holds about 20000 files open; a saved game of 32767 lines, and one whose
history is one line of a megabyte, against the same game with an empty history, opened
from the command line.
SAVEDGAME_WRITER FOLDER writes long.vqr, longline.vqr and empty.vqr into FOLDER.
"""
import http.server
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        display += chunk
    os.close(read_fd)
    return xvfb, ":" + display.decode().strip()


class MapWatcher:
    """Times the mapping of top-level windows as the X server announces it: one xev
    watching the root window, read by a thread, so that a window counts as shown the
    moment it is mapped (polling with a tool per look cost milliseconds a look)."""

    def __init__(self, display):
        self.cond = threading.Condition()
        self.maps = []
        self.xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-display", display, "-root",
                                     "-event", "substructure"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        # Ready once it reports a window of our own being mapped.
        probe = subprocess.Popen(["xmessage", "-display", display, "-timeout", "1", "probe"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mapped = self.wait_map(0, 10)
        probe.kill()
        probe.wait()
        if mapped is None:
            raise RuntimeError("xev reports no mapped window")

    def _read(self):
        for line in self.xev.stdout:
            if line.startswith("MapNotify event"):
                with self.cond:
                    self.maps.append(time.perf_counter())
                    self.cond.notify_all()

    def count(self):
        with self.cond:
            return len(self.maps)

    def wait_map(self, seen, timeout):
        """The time of the first window mapped after `seen` maps, or None."""
        with self.cond:
            self.cond.wait_for(lambda: len(self.maps) > seen, timeout)
            return self.maps[seen] if len(self.maps) > seen else None

    def close(self):
        self.xev.kill()
        self.xev.wait()


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(argv, watcher, display, home):
    """(seconds to the window shown, seconds to the process ended, peak KiB)."""
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb")
    for proxy in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(proxy, None)
    seen = watcher.count()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        mapped = watcher.wait_map(seen, 30)
        if mapped is None or proc.poll() is not None:
            proc.kill()
            raise RuntimeError("%s did not show its window: %s" % (argv[0], proc.communicate()[1][-2000:]))
        shown = mapped - start
        time.sleep(0.3)  # let the first paint settle before reading the peak
        peak = peak_kib(proc.pid)
        asked = time.perf_counter()
        proc.send_signal(signal.SIGTERM)
        proc.wait(30)
        ended = shown + time.perf_counter() - asked
        return shown, ended, peak
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()


class VersionServer:
    """The published version file, served on 127.0.0.1 by a thread of this script."""

    def __init__(self, body):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/latest.txt" % self.server.server_address[1]


def program_copy(quarlo, folder, url):
    """The program with its files in a folder of its own, its Update.cfg aimed at url."""
    source = os.path.dirname(os.path.abspath(quarlo))
    os.makedirs(folder)
    shutil.copy2(quarlo, folder)
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if name in ("Langues", "pictures") and os.path.isdir(path):
            shutil.copytree(path, os.path.join(folder, name))
        elif os.path.isfile(path) and name.endswith((".cfg", ".txt", ".svg", ".png", ".so")) \
                and name != "CMakeCache.txt":
            shutil.copy2(path, folder)
    with open(os.path.join(folder, "Update.cfg"), "wb") as f:
        f.write(("url=%s\r\nfile=version.txt\r\n" % url).encode())
    return os.path.join(folder, os.path.basename(quarlo))


def hold_files(folder, count):
    """A helper process that keeps `count` descriptors open until it is killed."""
    path = os.path.join(folder, "held")
    open(path, "wb").close()
    code = ("import os,resource,sys\n"
            "resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],)*2)\n"
            "fds=[os.open(sys.argv[1], os.O_RDONLY) for _ in range(int(sys.argv[2]))]\n"
            "print(len(fds), flush=True)\nsys.stdin.read()\n")
    helper = subprocess.Popen([sys.executable, "-c", code, path, str(count)], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
    opened = int(helper.stdout.readline())
    return helper, opened


def settings(home, update):
    folder = os.path.join(home, ".config", "Vexa")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Quarlo v2.ini"), "wb") as f:
        f.write(b"[Vexa - Quarlo v2.0 - Config]\r\nLangue=Francais\r\nNiveau=11\r\n"
                b"UpdateAtStart=" + (b"True" if update else b"False") + b"\r\n")


def main():
    quarlo, bare, writer = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    files = min(20000, hard) - 64
    xvfb, display = start_xvfb()
    watcher = MapWatcher(display)
    work = tempfile.mkdtemp()
    homes = {"off": os.path.join(work, "off"), "on": os.path.join(work, "on")}
    settings(homes["off"], False)
    settings(homes["on"], True)
    server = VersionServer(b"ver=1.0.0.0\r\n")
    updating = program_copy(quarlo, os.path.join(work, "program"), server.url)
    subprocess.run([writer, work], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cases = [
        ("game, update check off", [quarlo], "off"),
        ("bare Qt window", [bare], "off"),
        ("game, update check on (local server)", [updating], "on"),
        ("game, 32767-line saved game", [quarlo, os.path.join(work, "long.vqr")], "off"),
        ("game, same game, empty history", [quarlo, os.path.join(work, "empty.vqr")], "off"),
        ("game, same game, one 1 MB history line", [quarlo, os.path.join(work, "longline.vqr")], "off"),
    ]
    results = {}
    try:
        for _ in range(runs):  # interleaved, so that all see the same machine
            for name, argv, home in cases:
                results.setdefault(name, []).append(measure(argv, watcher, display, homes[home]))
        helper, opened = hold_files(work, files)
        try:
            for _ in range(runs):
                for name, argv, home in cases[:3]:
                    results.setdefault(name + ", %d files open" % opened, []).append(
                        measure(argv, watcher, display, homes[home]))
        finally:
            helper.kill()
            helper.wait()
    finally:
        watcher.close()
        xvfb.kill()
        server.server.shutdown()
        shutil.rmtree(work, ignore_errors=True)

    def med(name, i):
        return statistics.median(r[i] for r in results[name])

    def row(name, against):
        shown, ended, peak = med(name, 0) * 1000, med(name, 1) * 1000, med(name, 2)
        ref = (med(against, 0) * 1000, med(against, 1) * 1000, med(against, 2))
        print("  %-58s %7.1f %6.2f  %7.1f %6.2f  %8d %6.2f  %+7.1f" % (
            name, shown, shown / ref[0], ended, ended / ref[1], peak, peak / ref[2],
            (peak - ref[2]) / 1024))

    print("medians of %d runs; ratio against the reference row named above each group" % runs)
    print("  %-58s %7s %6s  %7s %6s  %8s %6s  %7s" % ("", "shown", "ratio", "ended", "ratio",
                                                       "peak KiB", "ratio", "+MiB"))
    bare_name = "bare Qt window"
    print(" against the bare Qt window")
    for name in (bare_name, cases[0][0], cases[2][0]):
        row(name, bare_name)
    suffix = ", %d files open" % opened
    print(" against the bare Qt window, %d files held open by another process" % opened)
    for name in (bare_name + suffix, cases[0][0] + suffix, cases[2][0] + suffix):
        row(name, bare_name + suffix)
    print(" a saved game from the command line, against the same game with an empty history")
    for name in (cases[4][0], cases[3][0], cases[5][0]):
        row(name, cases[4][0])


if __name__ == "__main__":
    main()
