#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Start-up to the main window shown, and peak memory, of the game against a bare
Qt main window with the same widgets, measured side by side in one run under Xvfb.

usage: startup_bench.py QUARLO_BINARY BARE_BINARY [RUNS]
The game runs with a settings file that turns the update check off.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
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


def window_shown(display, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           env=dict(os.environ, DISPLAY=display), capture_output=True)
    return found.returncode == 0 and found.stdout.strip() != b""


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(binary, title, display, home):
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb")
    start = time.perf_counter()
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        while not window_shown(display, title):
            if proc.poll() is not None or time.perf_counter() - start > 30:
                proc.kill()
                raise RuntimeError("%s did not show its window: %s" % (binary, proc.communicate()[1][-2000:]))
        elapsed = time.perf_counter() - start
        time.sleep(0.3)  # let the first paint settle before reading the peak
        return elapsed, peak_kib(proc.pid)
    finally:
        proc.kill()
        proc.wait()


def main():
    quarlo, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    xvfb, display = start_xvfb()
    home = tempfile.mkdtemp()
    try:
        settings = os.path.join(home, ".config", "Vexa")
        os.makedirs(settings)
        with open(os.path.join(settings, "Quarlo v2.ini"), "wb") as f:
            f.write(b"[Vexa - Quarlo v2.0 - Config]\r\nLangue=Francais\r\nNiveau=11\r\n"
                    b"UpdateAtStart=False\r\n")
        results = {"game": [], "bare": []}
        for _ in range(runs):  # interleaved, so both see the same machine
            results["game"].append(measure(quarlo, "Quarlo", display, home))
            results["bare"].append(measure(bare, "Bare", display, home))
    finally:
        xvfb.kill()
        shutil.rmtree(home, ignore_errors=True)

    game_ms = statistics.median(t for t, _ in results["game"]) * 1000
    bare_ms = statistics.median(t for t, _ in results["bare"]) * 1000
    game_kib = statistics.median(m for _, m in results["game"])
    bare_kib = statistics.median(m for _, m in results["bare"])
    print("start-up to the main window shown (median of %d runs, update check off)" % runs)
    print("  game: %7.1f ms   bare Qt window: %7.1f ms   ratio %.2f" % (game_ms, bare_ms, game_ms / bare_ms))
    print("peak memory (VmHWM)")
    print("  game: %7d KiB  bare Qt window: %7d KiB  ratio %.2f" % (game_kib, bare_kib, game_kib / bare_kib))


if __name__ == "__main__":
    main()
