#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Vexa
"""Runs end-to-end scenarios against a built Quarlo on a private virtual desktop.

    run_e2e.py --binary build/quarlo [--program-files Langues/Francais.lng:...]
               [--artifacts DIR] [module[.Class[.test]] ...]
    run_e2e.py --installed --binary /usr/games/quarlo test_installed

With --installed the program runs where it lies, with the files it ships.

Without names, runs every test_*.py beside this file.
"""

import argparse
import os
import signal
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class _Result(unittest.TextTestResult):
    def startTest(self, test):
        super().startTest(test)
        # ctest keeps only whole lines of a run that it ends at its time limit: the
        # name of the test under way must be one.
        self.stream.writeln()
        self.stream.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--program-files", default=None)
    parser.add_argument("--artifacts", default=None)
    parser.add_argument("--installed", action="store_true")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    os.environ["QUARLO_BINARY"] = os.path.abspath(args.binary)
    if args.program_files is not None:
        os.environ["QUARLO_PROGRAM_FILES"] = args.program_files
    if args.installed:
        os.environ["QUARLO_INSTALLED"] = "1"
    if args.artifacts:
        os.environ["QUARLO_E2E_ARTIFACTS"] = args.artifacts
    # A terminated run still stops its desktop and its programs (atexit).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    sys.path.insert(0, HERE)

    loader = unittest.TestLoader()
    suite = (loader.loadTestsFromNames(args.names) if args.names
             else loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE))
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout,
                                     resultclass=_Result).run(suite)
    # A test counts once, however many of its parts failed; a skip is never a pass.
    def whole(test):  # a subtest's test
        return getattr(test, "test_case", test).id()
    failed = {whole(test) for test, _ in result.failures + result.errors}
    failed |= {whole(test) for test in result.unexpectedSuccesses}
    skipped = {whole(test) for test, _ in result.skipped} - failed
    for test, reason in result.skipped:
        print("skipped: {}: {}".format(test.id(), reason))
    passed = max(0, result.testsRun - len(failed) - len(skipped))
    print("{} passed, {} failed, {} skipped".format(passed, len(failed), len(skipped)))
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
