#!/usr/bin/env python3
"""olks grep as a grep user meets it: every option and its long form against
fixed expectations, the joining of several patterns, binary files, pipes,
the match-limit report, and the lines found by searches over many lines at
once against the lines found by one search per line.

usage: grep_test.py PATH_TO_OLKS
"""
import concurrent.futures
import os
import random
import select
import subprocess
import time

import tool_support
from tool_support import ToolTest, run

LINES = b"a1\nb2\na3\nb4\nb5\nb6\na7\nb8\n"


class Options(ToolTest):
    FILES = {
        "f": LINES,
        "g": b"Apple\nbanana\napple pie\n",
        "words": b"foo_bar foo\nfoobar\nxfoo foo.\nFOO\n",
        "pats": b"a1\nb8\n",
        "empty": b"",
        "tree/one": b"x1\n",
        "tree/sub/two": b"x2\ny\n",
    }

    def test_each_option_and_its_long_form(self):
        f, g = "@f", "@g"
        for short, long_form, pattern, target, status, out in [
            ("-i", "--ignore-case", "apple", g, 0, b"Apple\napple pie\n"),
            ("-v", "--invert-match", "a", f, 0, b"b2\nb4\nb5\nb6\nb8\n"),
            ("-c", "--count", "a", f, 0, b"3\n"),
            ("-n", "--line-number", "a[37]", f, 0, b"3:a3\n7:a7\n"),
            ("-b", "--byte-offset", "b[24]", f, 0, b"3:b2\n9:b4\n"),
            ("-o", "--only-matching", "[ab]", g, 0, b"b\na\na\na\na\n"),
            ("-x", "--line-regexp", "apple", g, 1, b""),
            ("-w", "--word-regexp", "foo", "@words", 0, b"foo_bar foo\nxfoo foo.\n"),
            ("-F", "--fixed-strings", "a.", g, 1, b""),
            ("-H", "--with-filename", "a7", f, 0, b"%s:a7\n" % self.path("f").encode()),
            ("-h", "--no-filename", "a7", f, 0, b"a7\n"),
            ("-l", "--files-with-matches", "a", f, 0, b"%s\n" % self.path("f").encode()),
            ("-L", "--files-without-match", "zz", f, 1, b"%s\n" % self.path("f").encode()),
            ("-q", "--quiet", "a", f, 0, b""),
            ("-q", "--silent", "a", f, 0, b""),
            ("-a", "--text", "a1", f, 0, b"a1\n"),
            ("-s", "--no-messages", "a1", f, 0, b"a1\n"),
            ("-E", "--extended-regexp", "a1|b2", f, 0, b"a1\nb2\n"),
            ("-P", "--perl-regexp", "a1|b2", f, 0, b"a1\nb2\n"),
        ]:
            for option in (short, long_form):
                with self.subTest(option=option):
                    rc, stdout, stderr = run(["grep", option, pattern] + self.expand([target]))
                    self.assertEqual((rc, stdout), (status, out), stderr)

    def test_options_with_values(self):
        f = "@f"
        self.check_table([
            (["grep", "-m", "2", "a", f], b"", 0, b"a1\na3\n", None),
            (["grep", "-m2", "a", f], b"", 0, b"a1\na3\n", None),
            (["grep", "--max-count=1", "a", f], b"", 0, b"a1\n", None),
            (["grep", "--max-count", "1", "a", f], b"", 0, b"a1\n", None),
            (["grep", "-e", "a1", "-e", "b8", f], b"", 0, b"a1\nb8\n", None),
            (["grep", "-ea1", "--regexp=b2", "--regexp", "b4", f], b"", 0, b"a1\nb2\nb4\n", None),
            (["grep", "-f", "@pats", f], b"", 0, b"a1\nb8\n", None),
            (["grep", "--file", "@pats", f], b"", 0, b"a1\nb8\n", None),
            (["grep", "--file=" + self.path("pats"), f], b"", 0, b"a1\nb8\n", None),
            (["grep", "-f", "-", f], b"b2\n", 0, b"b2\n", None),
            (["grep", "-f", "@empty", f], b"", 1, b"", None),
            (["grep", "-A", "1", "a7", f], b"", 0, b"a7\nb8\n", None),
            (["grep", "-A1", "a3", f], b"", 0, b"a3\nb4\n", None),
            (["grep", "--after-context=1", "a1", f], b"", 0, b"a1\nb2\n", None),
            (["grep", "-B", "1", "a3", f], b"", 0, b"b2\na3\n", None),
            (["grep", "--before-context=2", "a3", f], b"", 0, b"a1\nb2\na3\n", None),
            (["grep", "-C", "1", "b5", f], b"", 0, b"b4\nb5\nb6\n", None),
            (["grep", "--context=1", "b5", f], b"", 0, b"b4\nb5\nb6\n", None),
            (["grep", "--label=LBL", "-H", "a7"], LINES, 0, b"LBL:a7\n", None),
            (["grep", "--color=always", "7", f], b"", 0, b"a\x1b[01;31m7\x1b[m\n", None),
            (["grep", "--colour=always", "7", f], b"", 0, b"a\x1b[01;31m7\x1b[m\n", None),
            (["grep", "--color=never", "7", f], b"", 0, b"a7\n", None),
            (["grep", "--color", "7", f], b"", 0, b"a7\n", None),  # auto, and the output is no terminal
            (["grep", "--line-buffered", "7", f], b"", 0, b"a7\n", None),
            (["grep", "--match-limit", "10000", "7", f], b"", 0, b"a7\n", None),
            (["grep", "--match-limit=-1", "7", f], b"", 2, b"", b"needs a count"),
            (["grep", "-m", "x", "7", f], b"", 2, b"", b"needs a count"),
            (["grep", "-A"], b"", 2, b"", b"option -A needs a value"),
            (["grep", "--count=3", "a"], b"", 2, b"", b"option --count takes no value"),
            (["grep", "--frobnicate", "a"], b"", 2, b"", b"unknown option --frobnicate"),
        ])

    def test_engine_switches(self):
        self.check_table([
            (["grep", "--extended", "a 1 # the first"], LINES, 0, b"a1\n", None),
            (["grep", "--dotall", "a."], b"a\nab\n", 0, b"ab\n", None),
            (["grep", "--multiline", "^b$"], b"b\nab\n", 0, b"b\n", None),
            # Format 0 starts a match at any byte, format 1 only where a
            # character starts: "\C" is one byte either way.
            (["grep", "-o", "--bytes", "\\C$"], "\u00e9\n".encode(), 0, b"\xa9\n", None),
            (["grep", "-o", "\\C$"], "\u00e9\n".encode(), 1, b"", None),
        ])

    def test_names_nulls_and_counts_of_several_files(self):
        f, p = self.path("f").encode(), self.path("pats").encode()
        self.check_table([
            (["grep", "-c", "a", "@f", "@pats"], b"", 0, b"%s:3\n%s:1\n" % (f, p), None),
            (["grep", "-hc", "a", "@f", "@pats"], b"", 0, b"3\n1\n", None),
            (["grep", "-Z", "a7", "@f", "@pats"], b"", 0, b"%s\0a7\n" % f, None),
            (["grep", "-lZ", "b8", "@f", "@pats"], b"", 0, b"%s\0%s\0" % (f, p), None),
            (["grep", "--null", "-L", "a7", "@f", "@pats"], b"", 0, b"%s\0" % p, None),
            (["grep", "-cZ", "a", "@f"], b"", 0, b"3\n", None),
            (["grep", "-nbH", "a7", "@f"], b"", 0, b"%s:7:18:a7\n" % f, None),
            (["grep", "-ob", "7", "@f"], b"", 0, b"19:7\n", None),
        ])

    def test_options_anywhere_and_the_end_of_options(self):
        self.check_table([
            (["grep", "a", "@f", "-c"], b"", 0, b"3\n", None),
            (["grep", "a", "-n", "@f", "-m1"], b"", 0, b"1:a1\n", None),
            (["grep", "--", "-c"], b"-c\nc\n", 0, b"-c\n", None),
            (["grep", "-e", "-c"], b"-c\nc\n", 0, b"-c\n", None),
            (["grep", "a7", "-"], LINES, 0, b"a7\n", None),
        ])

    def test_context_groups_and_max_count(self):
        f = "@f"
        self.check_table([
            (["grep", "-A1", "a", f], b"", 0, b"a1\nb2\na3\nb4\n--\na7\nb8\n", None),
            (["grep", "-n", "-C1", "a7", f], b"", 0, b"6-b6\n7:a7\n8-b8\n", None),
            (["grep", "-A0", "a", f], b"", 0, b"a1\n--\na3\n--\na7\n", None),
            (["grep", "-o", "-A1", "a", f], b"", 0, b"a\na\n--\na\n", None),
            (["grep", "-m2", "-A1", "a", f], b"", 0, b"a1\nb2\na3\nb4\n", None),
            (["grep", "-n", "-m1", "-A2", "a", f], b"", 0, b"1:a1\n2-b2\n3-a3\n", None),
            (["grep", "-n", "-v", "-C1", "b", f], b"", 0, b"1:a1\n2-b2\n3:a3\n4-b4\n--\n6-b6\n7:a7\n8-b8\n", None),
            (["grep", "-c", "-m2", "a", f], b"", 0, b"2\n", None),
            (["grep", "-vc", "-m3", "a", f], b"", 0, b"3\n", None),
            (["grep", "-m0", "a", f], b"", 1, b"", None),
            (["grep", "-A1", "a1", f, f], b"", 0,
             b"%s:a1\n%s-b2\n--\n%s:a1\n%s-b2\n" % ((self.path("f").encode(),) * 4), None),
        ])

    def test_max_count_leaves_standard_input_after_the_last_selected_line(self):
        with open(self.path("f"), "rb") as f:
            done = subprocess.run(["sh", "-c", '"$0" grep -m1 a3; cat', tool_support.OLKS], stdin=f,
                                  capture_output=True, timeout=20)
        self.assertEqual(done.stdout, b"a3\nb4\nb5\nb6\na7\nb8\n")

    def test_recursive(self):
        tree = self.path("tree")
        self.check_table([
            (["grep", "-r", "x", "tree"], b"", 0, b"tree/one:x1\ntree/sub/two:x2\n", None),
            (["grep", "-R", "-c", "x", "tree/sub"], b"", 0, b"tree/sub/two:1\n", None),
            (["grep", "-r", "x", "tree/one"], b"", 0, b"x1\n", None),
            (["grep", "-rh", "x", "tree"], b"", 0, b"x1\nx2\n", None),
            (["grep", "-rl", "y", "tree"], b"", 0, b"tree/sub/two\n", None),
            (["grep", "x", "tree"], b"", 2, b"", b"tree: Is a directory"),
            (["grep", "-s", "x", "tree"], b"", 2, b"", None),
        ], cwd=self.dir.name)
        rc, out, _ = run(["grep", "-r", "x"], cwd=tree)
        self.assertEqual((rc, out), (0, b"one:x1\nsub/two:x2\n"))
        os.symlink(os.path.join(tree, "one"), os.path.join(tree, "sub", "link"))
        try:
            self.assertEqual(run(["grep", "-rc", "x1", "."], cwd=tree)[1], b"./one:1\n./sub/two:0\n")
            self.assertEqual(run(["grep", "-Rc", "x1", "."], cwd=tree)[1], b"./one:1\n./sub/link:1\n./sub/two:0\n")
        finally:
            os.unlink(os.path.join(tree, "sub", "link"))

    def test_exit_statuses_with_errors(self):
        missing = self.path("missing")
        self.check_table([
            (["grep", "a", missing, "@f"], b"", 2, None, b"missing: No such file or directory"),
            (["grep", "-q", "a", missing, "@f"], b"", 0, b"", b"No such file"),
            (["grep", "zz", "@f"], b"", 1, b"", None),
        ])
        for args in (["-s", "a", missing], ["-s", "a", missing, self.path("f")]):
            rc, _, err = run(["grep"] + args)
            self.assertEqual((rc, err), (2, b""))

    def test_an_input_that_is_the_output_is_refused(self):
        path = self.write("both", b"a\n")
        done = subprocess.run(["sh", "-c", '"$0" grep a "$1" >> "$1"', tool_support.OLKS, path], capture_output=True,
                              timeout=20)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"both: input file is also the output", done.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"a\n")

    def test_color_follows_no_color_and_the_terminal(self):
        env = dict(os.environ, NO_COLOR="1")
        rc, out, _ = run(["grep", "--color=always", "7"], LINES, env=env)
        self.assertEqual(out, b"a\x1b[01;31m7\x1b[m\n")  # always means always
        rc, out, _ = run(["grep", "--color=auto", "7"], LINES, env=env)
        self.assertEqual(out, b"a7\n")


class JoinedPatterns(ToolTest):
    def test_several_patterns_keep_their_meaning(self):
        text = b"aa\nab\nbb\nxY\ny\nA B\nq#\n"
        self.check_table([
            # Each pattern's back-reference names its own group.
            (["grep", "-e", "(a)\\1", "-e", "(b)\\1"], text, 0, b"aa\nbb\n", None),
            (["grep", "-e", "(a)", "-e", "(b)\\1"], text, 0, b"aa\nab\nbb\n", None),
            # An octal escape of a pattern alone stays one next to patterns with groups.
            (["grep", "-e", "(a)(b)", "-e", "\\12"], text, 0, b"ab\n", None),
            # Inline options of one pattern do not reach the next.
            (["grep", "-e", "(?i)X", "-e", "Y"], text, 0, b"xY\n", None),
            (["grep", "-e", "(?i)xy", "-e", "y"], text, 0, b"xY\ny\n", None),
            # A comment or a quote at the end of a pattern ends there.
            (["grep", "--extended", "-e", "q # comment", "-e", "y"], text, 0, b"y\nq#\n", None),
            (["grep", "-e", "\\Qq#", "-e", "bb"], text, 0, b"bb\nq#\n", None),
            (["grep", "-x", "--extended", "A\\ B # all of it"], text, 0, b"A B\n", None),
            # Fixed strings with a "\E" inside.
            (["grep", "-F", "-e", "a\\Eb"], b"a\\Eb\nab\n", 0, b"a\\Eb\n", None),
            (["grep", "-F", "-x", "-e", "ab", "-e", "b"], text, 0, b"ab\n", None),
            # A pattern with line ends is several patterns; an empty one matches every line.
            (["grep", "-c", "-e", "aa\nbb"], text, 0, b"2\n", None),
            (["grep", "-c", "-e", ""], text, 0, b"7\n", None),
            (["grep", "-e", "a(", "-e", "b"], text, 2, b"", b"at offset 2\n  a(\n    ^\n"),
        ])


class BinaryFiles(ToolTest):
    FILES = {"bin": b"abc\0def\nabc\n", "text": b"abc\n"}

    def test_binary_file_matches_as_grep_says_it(self):
        name = self.path("bin").encode()
        self.check_table([
            (["grep", "abc", "@bin"], b"", 0, b"", b"olks: %s: binary file matches\n" % name),
            (["grep", "-o", "abc", "@bin"], b"", 0, b"", b"binary file matches"),
            (["grep", "-v", "zz", "@bin"], b"", 0, b"", b"binary file matches"),
            (["grep", "-c", "abc", "@bin"], b"", 0, b"2\n", None),
            (["grep", "-l", "abc", "@bin"], b"", 0, name + b"\n", None),
            (["grep", "-a", "abc", "@bin"], b"", 0, b"abc\0def\nabc\n", None),
            (["grep", "zz", "@bin"], b"", 1, b"", None),
            (["grep", "abc"], b"abc\0\n", 0, b"", b"olks: (standard input): binary file matches\n"),
        ])

    def test_wording_stream_and_status_match_gnu_grep(self):
        try:
            gnu = subprocess.run(["grep", "abc", self.path("bin")], capture_output=True, timeout=20)
        except FileNotFoundError:
            self.skipTest("GNU grep is not installed")
        rc, out, err = run(["grep", "abc", self.path("bin")])
        self.assertEqual((rc, out), (gnu.returncode, gnu.stdout))
        self.assertEqual(err.replace(b"olks:", b"grep:", 1), gnu.stderr)


class Pipes(ToolTest):
    def test_a_line_arrives_before_the_writer_closes(self):
        for extra in ([], ["--line-buffered"], ["-n"]):
            with self.subTest(options=extra):
                child = subprocess.Popen([tool_support.OLKS, "grep"] + extra + ["match"], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE)
                try:
                    child.stdin.write(b"skip\nmatch here\n")
                    child.stdin.flush()
                    ready, _, _ = select.select([child.stdout], [], [], 10)
                    self.assertTrue(ready, "no output while the pipe stayed open")
                    line = os.read(child.stdout.fileno(), 4096)
                    self.assertTrue(line.endswith(b"match here\n"), line)
                    self.assertIsNone(child.poll())  # still reading
                finally:
                    child.stdin.close()
                    child.wait(timeout=10)
                    child.stdout.close()

    def test_lines_cut_across_writes_are_whole(self):
        child = subprocess.Popen([tool_support.OLKS, "grep", "-c", "needle"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE)
        for piece in (b"nee", b"dle one\nno\nneedle", b" two\n", b"need", b"le"):
            child.stdin.write(piece)
            child.stdin.flush()
            time.sleep(0.02)
        out, _ = child.communicate(timeout=10)
        self.assertEqual(out, b"3\n")


class MatchLimit(ToolTest):
    def test_a_line_at_the_limit_is_reported_once_and_the_search_goes_on(self):
        text = b"xx\n" + b"x" * 20000 + b"\nyy\nx\n"
        path = self.write("limit", text)
        for plan in ([], ["--line-by-line"]):
            with self.subTest(plan=plan):
                rc, out, err = run(["grep", "-n"] + plan + ["^(x|y)*$", path])
                self.assertEqual(rc, 2)
                self.assertEqual(out, b"1:xx\n3:yy\n4:x\n")
                self.assertEqual(err.count(b"match limit"), 1, err)
                self.assertIn(b"%s:2: the match limit was reached" % path.encode(), err)
        rc, out, err = run(["grep", "-c", "--match-limit=100000", "^[xy]*$", path])
        self.assertEqual((rc, out, err), (0, b"4\n", b""))
        rc, out, _ = run(["grep", "-v", "^(x|y)*$", path])
        self.assertEqual((rc, out), (2, b""))  # the line at the limit is not known not to match


def generated_lines(seed, count):
    """Lines with spaces, tabs, CRs, empty lines, lines of spaces, non-ASCII
    and malformed UTF-8, and a few very long ones."""
    state = seed
    def below(n):
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (state >> 33) % n
    pieces = [b"ab", b"abc", b"a", b"b", b"x", b"foo", b"bar", b"Foo", b"ABC", b" ", b"  ", b"\t", b"1", b"42",
              b"_", b".", b"-", b"\xc3\xa9", b"\xd0\x96", b"\xf0\x9f\x98\x80", b"\xff", b"\xc3", b"\xe2\x82", b"\r",
              b"#", b"(", b"aa", b"bb", b"ing", b"ed"]
    lines = []
    for _ in range(count):
        kind = below(20)
        if kind == 0:
            lines.append(b"")
        elif kind == 1:
            lines.append(b" " * below(5))
        elif kind == 2:
            lines.append(b"ab " * (900 + below(300)) + b"x")
        else:
            lines.append(b"".join(pieces[below(len(pieces))] for _ in range(below(12))))
    return lines


# Patterns over the constructs whose outcome could differ between a search of
# one line and a search of many: what may consume a line end, anchors,
# boundaries, look-around, atomic groups, back-references, inline options.
DIFFERENTIAL_PATTERNS = [
    "ab", "a|b", "foo|bar|ing", "^ab", "ab$", "^$", "^", "$", "^ *$", "x*", "a?", "\\bab\\b", "\\Bb", "\\w+", "\\W+",
    "\\s", "\\s+", "\\S+$", "\\d\\d", "\\D+", ".", "..", ".*", ".+$", "[^a]+", "[^\\n]+", "[\\s\\S]", "\\n", "a\\s*b",
    "(?s).+", "(?-m)^a", "(?-m)b$", "(?m)^b", "\\Aab", "ab\\z", "ab\\Z", "\\Gab", "a(?=b)", "a(?!b)", "b(?<=ab)",
    "(?<!a)b", "(?<=\\s)x", "(?<!\\s)a", "(?<=ab)c", "a(?=\\s)", "a(?!\\s)", "(?>a\\s*)$", "(?>ab|a)b", "(\\w)\\1",
    "(a|b)\\1", "(?(1)a|b)", "(a)?(?(1)b|x)", "(?i)abc", "(?i:f)oo", "\\p{L}+", "\\P{L}", "\\p{Cyrillic}",
    "\\p{Cc}", "\\X", "\\C", "\\x{e9}", "[\\x80-\\xff]", "\\xc3", "[[:space:]]", "[[:^alpha:]]+", "\\Q.\\E",
    "a{2,}", "(?:ab)+", "(a|ab)(c|bcd)?", "(x|y)*$", "^(a|b)*$", "(?=.*a)(?=.*b)", "\\r$", " $", "\\t",
    # Constructs written without line feeds for the search over many lines.
    "[\\x00-\\x7f]+", "[\\n-\\r]", "[[:space:]]+", "[[:cntrl:]]", "[^]a]+", "[^-a]+", "\\P{L}+", "\\p{Any}",
    "[\\s,]+", "[\\n]", "\\n*a", "(?s).*x", "[\\W,]", "[\\x0a]", "(?<=\\s)\\w", "(?>\\s*)a", "(?!\\s)\\W", "a\\012",
]

# Every pattern runs with the lines, with -o, and with two of the others.
OTHER_OPTIONS = [["-v"], ["-c"], ["-i"], ["-w"], ["-x"], ["--dotall"], ["--bytes"], ["--match-limit", "60"],
                 ["-o", "-i"], ["-v", "-c"]]


def option_sets(index):
    return [[], ["-o"], OTHER_OPTIONS[index % len(OTHER_OPTIONS)], OTHER_OPTIONS[(index * 3 + 1) % len(OTHER_OPTIONS)]]


class WholeBufferAgainstPerLine(ToolTest):
    def test_the_same_lines_as_one_search_per_line(self):
        lines = generated_lines(7, 400)
        body = b"\n".join(lines)
        path = self.write("corpus", body + b"\n")
        unterminated = self.write("corpus2", body)
        cases = []
        for index, pattern in enumerate(DIFFERENTIAL_PATTERNS):
            for options in option_sets(index):
                for target in (path, unterminated) if options == [] else (path,):
                    cases.append(["grep", "-nb"] + options + ["-e", pattern, target])

        def both(args):
            return args, run(args), run(args[:1] + ["--line-by-line"] + args[1:])

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for args, fast, slow in pool.map(both, cases):
                with self.subTest(args=args):
                    self.assertEqual(fast, slow)

    def test_generated_patterns(self):
        # Random sequences of the constructs above, with quantifiers and
        # alternatives: whatever the search over many lines decides from a
        # pattern must give the lines of one search per line.
        atoms = ["a", "b", "ab", ".", "\\s", "\\S", "\\w", "\\W", "\\d", "[^a]", "[a\\n]", "\\n", "^", "$", "\\b",
                 "\\B", "\\A", "\\z", "\\Z", "(?=a)", "(?!\\s)", "(?<=a)", "(?<!\\s)", "(?<=\\s)", "(?>a\\s?)",
                 "(a|\\s)", "(?:ab|\\W)", "\\1", "(?i)", "(?s)", "(?-m)", "x*", "\\p{L}", "\\X", "\\r", " ",
                 "(?(1)a|b)", "[[:space:]]", "\\C"]
        quantifiers = ["", "", "", "*", "+", "?", "{2}", "*?", "{1,3}"]
        r = random.Random(11)
        patterns = []
        for _ in range(160):
            parts = [r.choice(atoms) + r.choice(quantifiers) for _ in range(r.randint(1, 4))]
            if r.random() < 0.2:
                parts.insert(r.randint(0, len(parts)), "|")
            patterns.append("".join(parts))
        path = self.write("generated", b"\n".join(generated_lines(13, 150)) + b"\n")

        def both(pattern):
            args = ["grep", "-n", "-e", pattern, path]
            return pattern, run(args), run(["grep", "--line-by-line"] + args[1:])

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for pattern, fast, slow in pool.map(both, patterns):
                with self.subTest(pattern=pattern):
                    self.assertEqual(fast, slow)

    def test_many_lines_and_read_blocks(self):
        # Sparse matches in a file larger than a read, and dense ones: the
        # stretches searched at once grow and shrink.
        lines = [b"filler %d" % i for i in range(120000)]
        for i in range(0, 120000, 997):
            lines[i] = b"needle %d" % i
        for i in range(60000, 61000):
            lines[i] = b"needle dense %d" % i
        path = self.write("big", b"\n".join(lines) + b"\n")
        for pattern in ("needle", "^needle \\d+$", "(?<!x)needle", "needle(?=\\s)"):
            with self.subTest(pattern=pattern):
                fast = run(["grep", "-n", pattern, path])
                slow = run(["grep", "--line-by-line", "-n", pattern, path])
                self.assertEqual(fast, slow)
                expected = sum(1 for line in lines if line.startswith(b"needle") and
                               (pattern != "^needle \\d+$" or b"dense" not in line))
                self.assertEqual(fast[1].count(b"\n"), expected)


if __name__ == "__main__":
    tool_support.main(__doc__)
