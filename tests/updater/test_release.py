# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""The maker's tools on their own: `quarlo-sign keygen` and scripts/release, run as
a maker runs them, on real folders.

Needs (set by ctest): QUARLO_SIGN, QUARLO_RELEASE_SCRIPT, QUARLO_TEST_UPDATER (an
Update.exe trusting the tests' key) and QUARLO_TEST_SIGNING_KEY."""

import os
import shutil
import stat
import subprocess
import tarfile
import tempfile
import time
import unittest

SIGN = os.environ.get("QUARLO_SIGN", "")
RELEASE = os.environ.get("QUARLO_RELEASE_SCRIPT", "")


def run(args, umask=None, **kwargs):
    def preexec():
        if umask is not None:
            os.umask(umask)
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          preexec_fn=preexec, **kwargs)


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def contents(folder):
    """{name: bytes, or a link's target} of the entries of `folder`."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            found[name] = os.readlink(path)
        else:
            with open(path, "rb") as f:
                found[name] = f.read()
    return found


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quarlo-maker-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)


class KeyGeneration(Folder):
    def test_the_secret_key_is_created_for_its_owner_alone(self):
        if not shutil.which("strace"):
            self.skipTest("strace is missing (scripts/setup test installs it)")
        secret, public, trace = self.path("release.secret"), self.path("release.pub"), self.path("trace")
        # Under an open umask, as a careless maker's: the mode given when the file is
        # created is what another user could open it with in the instant after.
        # A leak check cannot run under a tracer: a sanitized build leaves it to the
        # other tests.
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        result = run(["strace", "-f", "-qq", "-e", "trace=open,openat,creat", "-o", trace,
                      SIGN, "keygen", secret, public], umask=0, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(trace) as f:
            creations = [line for line in f if '"{}"'.format(secret) in line]
        self.assertEqual(len(creations), 1, creations)
        self.assertIn("O_EXCL", creations[0])
        self.assertIn(", 0600)", creations[0])
        self.assertEqual(stat.S_IMODE(os.lstat(secret).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.lstat(public).st_mode), 0o644)

    def test_another_user_cannot_read_the_secret_key(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to act as the user nobody")
        os.chmod(self.dir, 0o755)
        secret, public = self.path("release.secret"), self.path("release.pub")
        self.assertEqual(run([SIGN, "keygen", secret, public], umask=0).returncode, 0)
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "cat"]
        self.assertNotEqual(run(as_nobody + [secret]).returncode, 0, "nobody read the secret key")
        self.assertEqual(run(as_nobody + [public]).returncode, 0, "the public key is for all")

    def test_an_existing_key_is_never_replaced(self):
        elsewhere = self.path("elsewhere")
        cases = {
            "secret exists": {"release.secret": b"old secret"},
            "public exists": {"release.pub": b"old public"},
            "secret is a link": {"release.secret": ("link", elsewhere)},
        }
        for why, existing in cases.items():
            with self.subTest(why):
                folder = tempfile.mkdtemp(dir=self.dir)
                for name, content in existing.items():
                    if isinstance(content, tuple):
                        os.symlink(content[1], os.path.join(folder, name))
                    else:
                        with open(os.path.join(folder, name), "wb") as f:
                            f.write(content)
                before = contents(folder)
                result = run([SIGN, "keygen", os.path.join(folder, "release.secret"),
                              os.path.join(folder, "release.pub")])
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(contents(folder), before, "nothing written, not even half a pair")
                self.assertFalse(os.path.exists(elsewhere))


class Release(Folder):
    def program_folder(self, name, version="2.0.3", umask=0o022):
        """A laid-out program folder, its files made under `umask` as an install would."""
        folder = self.path(name)
        old = os.umask(umask)
        try:
            os.makedirs(os.path.join(folder, "Langues"))
            files = {
                "quarlo": (b"#!/bin/sh\necho 'Quarlo " + version.encode() + b"'\n", True),
                "Update.cfg": (b"url=http://127.0.0.1:9/quarlo/latest.txt\r\nfile=version.txt\r\n", False),
                "version.txt": (b"ver=" + version.encode() + b"\r\n", False),
                "Langues/English.lng": (b"[Vexa - Quarlo - Main]\r\n", False),
            }
            for relative, (content, executable) in files.items():
                path = os.path.join(folder, relative)
                fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o777 if executable else 0o666)
                with os.fdopen(fd, "wb") as f:
                    f.write(content)
            shutil.copyfile(os.environ["QUARLO_TEST_UPDATER"], os.path.join(folder, "Update.exe"))
            os.chmod(os.path.join(folder, "Update.exe"), 0o777 & ~umask)
        finally:
            os.umask(old)
        return folder

    def release(self, folder, out, key=None, umask=0o022, **env):
        return run([RELEASE, key or os.environ["QUARLO_TEST_SIGNING_KEY"], out, folder],
                   umask=umask, env=dict(os.environ, QUARLO_XZ_LEVEL="1", **env), timeout=120)

    def test_a_release_is_signed_with_the_key_its_updater_trusts(self):
        out = self.path("out")
        result = self.release(self.program_folder("program"), out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(listing(out), ["latest.txt", "quarlo-2.0.3.tar.xz", "quarlo-2.0.3.tar.xz.sig"])
        with open(os.path.join(out, "latest.txt"), "rb") as f:
            self.assertEqual(f.read(), b"ver=2.0.3\r\n")

    def test_a_key_the_updater_does_not_trust_writes_nothing(self):
        other = self.path("other")
        self.assertEqual(run([SIGN, "keygen", other + ".secret", other + ".pub"]).returncode, 0)
        out = self.path("out")
        os.makedirs(out)
        result = self.release(self.program_folder("program"), out, key=other + ".secret")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"trusts", result.stderr)
        self.assertEqual(listing(out), [], "no unsigned or wrongly signed archive is left")

    def test_versions_the_game_cannot_read_are_refused(self):
        cases = {"2.0.32767": True, "2.0.32768": False, "20261213": False,
                 "2.0.99999999999999999999": False, "2.0.007": True}
        for version, accepted in cases.items():
            with self.subTest(version):
                out = self.path("out-" + version)
                result = self.release(self.program_folder("program-" + version, version), out)
                self.assertEqual(result.returncode == 0, accepted, result.stderr)
                if not accepted:
                    self.assertEqual(listing(out), [])

    def test_a_game_that_says_another_version_is_not_released(self):
        cases = {"2.0.3": True, "2.0.3.0": True, "2.0.03": True, "2.0.0.3": False, "2.0.4": False,
                 "": False}
        for said, accepted in cases.items():
            with self.subTest(said):
                folder = self.program_folder("program-" + said)
                with open(os.path.join(folder, "quarlo"), "w") as f:
                    f.write("#!/bin/sh\necho 'Quarlo {}'\n".format(said) if said else "#!/bin/sh\nexit 1\n")
                out = self.path("out-" + said)
                result = self.release(folder, out)
                self.assertEqual(result.returncode == 0, accepted, result.stderr)
                if not accepted:
                    self.assertEqual(listing(out), [])

    def test_a_game_that_never_answers_is_ended_with_its_children(self):
        folder = self.program_folder("program")
        child = self.path("child.pid")
        with open(os.path.join(folder, "quarlo"), "w") as f:
            f.write('#!/bin/sh\nsleep 1000 & echo $! > "{}"\nexec sleep 1000\n'.format(child))
        out = self.path("out")
        result = self.release(folder, out, QUARLO_RELEASE_VERSION_SECONDS="2")
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(listing(out), [])
        with open(child) as f:
            pid = f.read().strip()
        for _ in range(500):  # the orphan is reaped by init a moment later
            if not os.path.exists("/proc/" + pid):
                break
            time.sleep(0.01)
        self.assertFalse(os.path.exists("/proc/" + pid), "the game's child still runs")

    def test_a_makers_own_files_are_never_packed(self):
        folder = self.program_folder("program")
        players = ["soir.vqr", "Langues/matin.vqr", "erreur.txt", "ver.tmp"]
        for name in players:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"the maker's")
        out = self.path("out")
        result = self.release(folder, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with tarfile.open(os.path.join(out, "quarlo-2.0.3.tar.xz")) as tar:
            packed = [os.path.normpath(name) for name in tar.getnames()]
        self.assertIn("version.txt", packed)
        for name in players:
            self.assertNotIn(name, packed)
        self.assertIn(b"soir.vqr", result.stderr, "the maker is told what was left out")

    def test_the_archive_does_not_depend_on_the_makers_umask(self):
        archives = []
        for umask in (0o022, 0o077, 0o002):
            out = self.path("out-{:o}".format(umask))
            folder = self.program_folder("program-{:o}".format(umask), umask=umask)
            result = self.release(folder, out, umask=umask)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(out, "quarlo-2.0.3.tar.xz"), "rb") as f:
                archives.append(f.read())
        self.assertEqual(archives[1], archives[0])
        self.assertEqual(archives[2], archives[0])


if __name__ == "__main__":
    unittest.main()
