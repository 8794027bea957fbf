#!/usr/bin/env python3
"""The content script against the committed assets: a run into a fresh folder writes exactly the
files under assets/ (and leaves assets/ alone), and a level without a time stops it before it
writes anything."""
import importlib
import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(REPO, "tools", "make_content.py")
ASSETS = os.path.join(REPO, "assets")


def files_under(folder):
    found = []
    for top, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(top, n), folder) for n in names]
    return sorted(found)


def load_script():
    # Imported to change its tables; no cache files beside the sources.
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(SCRIPT))
    return importlib.import_module("make_content")


class CommittedContent(unittest.TestCase):
    def test_is_exactly_what_the_script_writes(self):
        before = {p: os.stat(os.path.join(ASSETS, p)).st_mtime_ns for p in files_under(ASSETS)}
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", SCRIPT, out], check=True)
            written = files_under(out)
            self.assertGreater(len(written), 30, "the script wrote almost nothing")
            differ = []
            for path in written:
                committed = os.path.join(ASSETS, path)
                with open(os.path.join(out, path), "rb") as f:
                    fresh = f.read()
                if not os.path.exists(committed):
                    differ.append(f"{path} (not committed)")
                    continue
                with open(committed, "rb") as f:
                    if f.read() != fresh:
                        differ.append(path)
        self.assertEqual(differ, [], "assets/ differs from what tools/make_content.py writes; "
                         "run it and commit the result")
        after = {p: os.stat(os.path.join(ASSETS, p)).st_mtime_ns for p in files_under(ASSETS)}
        self.assertEqual(after, before, "a run into another folder touched assets/")


class LevelTimes(unittest.TestCase):
    def test_a_level_without_a_time_stops_the_script_before_it_writes(self):
        script = load_script()
        good = list(script.TIMES)
        cases = [
            (good[:2] + [0] + good[3:], "Level 3 has a time of 0 s"),
            ([-30] + good[1:], "Level 1 has a time of -30 s"),
            (good[:-1], "TIMES has 9 entries for 10 levels"),
        ]
        for times, message in cases:
            with self.subTest(message=message), tempfile.TemporaryDirectory() as out:
                script.TIMES = times
                with self.assertRaises(SystemExit) as stopped:
                    script.main([out])
                self.assertIn(message, str(stopped.exception.code))
                self.assertEqual(files_under(out), [], "wrote before it stopped")
        script.TIMES = good


if __name__ == "__main__":
    unittest.main(verbosity=2)
