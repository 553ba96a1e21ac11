#!/usr/bin/env python3
"""olks grep against GNU grep: the same output and exit status for patterns
whose syntax both engines share (grep -P; grep -E for a simple subset) over
generated files, with the options and their combinations.  Skipped when GNU
grep is not installed.  Not shared: GNU grep 3.8 -P lets "\\W", "\\S" and "\\D"
match no character outside ASCII, where olkCH takes it whole; and grep -r
visits a directory in the order the file system lists it, olks in name order,
so recursive output is compared sorted.

usage: grep_gnu_test.py PATH_TO_OLKS
"""
import concurrent.futures
import os
import shutil
import subprocess

import tool_support
from tool_support import ToolTest, run

ENV = dict(os.environ, LC_ALL="C.UTF-8")


def gnu_grep(args, cwd):
    done = subprocess.run(["grep"] + args, capture_output=True, timeout=60, cwd=cwd, env=ENV)
    return done.returncode, done.stdout, done.stderr


def text_lines(seed, count):
    """Valid UTF-8 prose-like lines (GNU grep calls malformed text binary),
    with empty lines, lines of spaces, tabs and a few capitals and digits."""
    state = seed
    def below(n):
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (state >> 33) % n
    words = ["the", "cat", "sat", "on", "mat", "Holmes", "Watson", "street", "letter", "door", "bookkeeper",
             "reading", "walked", "a1", "b22", "x", "foo_bar", "foo", "bar", "café", "Жук", "mail@example.org",
             "2024-01-02", "ab", "abab", "aab", "(x)", "[y]", "a.b", "tab\there", "AB", "éé"]
    lines = []
    for _ in range(count):
        kind = below(15)
        if kind == 0:
            lines.append("")
        elif kind == 1:
            lines.append(" " * below(4))
        else:
            lines.append(" ".join(words[below(len(words))] for _ in range(1 + below(9))))
    return ("\n".join(lines) + "\n").encode()


PERL_PATTERNS = [
    "the", "Holmes|Watson", "^the", "mat$", "^$", "\\bfoo\\b", "\\w+", "\\d+", "\\s\\s", "[A-Z]\\w*", "[^a-z ]+",
    "a.b", "a\\.b", "(ab)+", "(a|b)\\1", "(\\w)\\1", "o{2,}", "e.*e", "e.*?e", "^[^ ]+$", "(?i)HOLMES", "café",
    "[[:digit:]]+", "(?<=a)b", "b(?!a)", "(?=\\w*r)\\w+", "\\bx\\b|y", "[\\w.]+@[\\w.]+", "", "é+", "Ж\\w*",
]

EXTENDED_PATTERNS = ["the", "Holmes|Watson", "^the", "mat$", "^$", "[A-Z][a-z]+", "o{2,}", "(ab)+", "a.b", "[0-9]+",
                     "x|y|z", "^ +$"]

PERL_OPTIONS = [[], ["-c"], ["-v"], ["-n"], ["-o"], ["-w"], ["-x"], ["-i"], ["-l"], ["-L"], ["-m", "3"], ["-b"],
                ["-A", "1"], ["-B", "2"], ["-C", "1"], ["-H"], ["-h"], ["-no"], ["-cv"], ["-vn", "-m", "2"], ["-bo"],
                ["-iw"], ["-n", "-A", "1", "-m", "4"], ["-cx"], ["-Hn", "-C", "1"], ["-ov"], ["-c", "-m", "0"]]

EXTENDED_OPTIONS = [["-c"], ["-v"], ["-n"], ["-x"], ["-cv"], ["-l"]]


class AgainstGnuGrep(ToolTest):
    FILES = {"one.txt": text_lines(3, 300), "dir/two.txt": text_lines(5, 120), "dir/sub/three.txt": text_lines(9, 60)}

    @classmethod
    def setUpClass(cls):
        if shutil.which("grep") is None or subprocess.run(["grep", "-P", "x"], input=b"x", capture_output=True,
                                                          env=ENV).returncode != 0:
            raise __import__("unittest").SkipTest("GNU grep with -P is not installed")
        super().setUpClass()

    def compare(self, cases):
        def both(case):
            engine, options, pattern, files = case
            ours = run(["grep"] + options + ["-e", pattern] + files, cwd=self.dir.name)
            theirs = gnu_grep([engine] + options + ["-e", pattern] + files, self.dir.name)
            return case, ours, theirs

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for case, ours, theirs in pool.map(both, cases):
                with self.subTest(case=case):
                    if any(o.startswith("-r") for o in case[1]):
                        ours = (ours[0], sorted(ours[1].splitlines()), ours[2])
                        theirs = (theirs[0], sorted(theirs[1].splitlines()), theirs[2])
                    self.assertEqual(ours[:2], theirs[:2])
                    self.assertEqual(ours[2].replace(b"olks: ", b"grep: "), theirs[2])

    def test_perl_syntax(self):
        cases = []
        for index, pattern in enumerate(PERL_PATTERNS):
            # Every pattern with the plain output and a few options; every
            # option with several patterns.
            chosen = [PERL_OPTIONS[0]] + [PERL_OPTIONS[(index * 5 + k) % len(PERL_OPTIONS)] for k in range(1, 7)]
            for options in chosen:
                cases.append(("-P", options, pattern, ["one.txt"]))
        for options in (["-r"], ["-rc"], ["-rl"], ["-rn", "-m", "1"], ["-c"]):
            cases.append(("-P", options, "Holmes", ["dir", "one.txt"] if options == ["-c"] else ["dir"]))
        self.compare(cases)

    def test_extended_syntax(self):
        self.compare([("-E", options, pattern, ["one.txt"])
                      for pattern in EXTENDED_PATTERNS for options in EXTENDED_OPTIONS])


if __name__ == "__main__":
    tool_support.main(__doc__)
