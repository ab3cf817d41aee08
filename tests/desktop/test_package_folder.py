# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""scripts/package removes only what it made: its output folder is new, empty or its
own (the folder handling, scripts/package-folder, on real folders; and scripts/package
itself refusing a folder of the maker's before it installs or builds anything)."""

import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")


def run(script, *args):
    return subprocess.run([os.path.join(SCRIPTS, script), *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def tree(folder):
    """Every path under `folder`, relative, with a file's content."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), folder) + "/"] = None
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                found[os.path.relpath(path, folder)] = os.readlink(path)
                continue
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


class PackageFolder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quarlo-package-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, relative, content=b"mine"):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)

    def test_a_folder_of_the_makers_is_refused_and_left_as_it_is(self):
        self.write("debs/notes.txt")
        self.write("debs/source/mine.c")
        self.write("debs/quarlo_1.0_amd64.deb", b"a package the maker keeps")
        before = tree(self.path("debs"))
        for script in ("package-folder", "package"):
            with self.subTest(script=script):
                done = run(script, self.path("debs"))
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("did not make", done.stderr)
                self.assertEqual(tree(self.path("debs")), before)

    def test_what_is_no_folder_is_refused(self):
        self.write("file")
        os.symlink(self.path("nowhere"), self.path("dangling"))
        for name in ("file", "dangling"):
            with self.subTest(name=name):
                self.assertEqual(run("package-folder", self.path(name)).returncode, 1)
        self.assertEqual(tree(self.dir), {"file": b"mine", "dangling": self.path("nowhere")})

    def test_a_new_or_empty_folder_becomes_the_packages_own(self):
        os.mkdir(self.path("empty"))
        for name in ("empty", "new/deeper"):
            with self.subTest(name=name):
                done = run("package-folder", self.path(name))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(list(tree(self.path(name))), [".quarlo-package"])

    def test_in_its_own_folder_only_what_it_made_is_removed(self):
        self.assertEqual(run("package-folder", self.path("out")).returncode, 0)
        made = ["source/debian/rules", "quarlo_2.0.0.1_amd64.deb",
                "quarlo-dbgsym_2.0.0.1_amd64.deb", "quarlo_2.0.0.1_amd64.buildinfo",
                "quarlo_2.0.0.1_amd64.changes"]
        for name in made:
            self.write("out/" + name, b"made")
        self.write("out/notes.txt")  # put there by the maker afterwards
        self.write("out/quarlo-notes/plan.txt")
        done = run("package-folder", self.path("out"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(tree(self.path("out"))),
                         [".quarlo-package", "notes.txt", "quarlo-notes/", "quarlo-notes/plan.txt"])


if __name__ == "__main__":
    unittest.main()
