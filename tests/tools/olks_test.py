#!/usr/bin/env python3
"""Runs the olks tool as a user would: every command's main paths, its exit
statuses, --help, standard input, bad arguments and unreadable files.

usage: olks_test.py PATH_TO_OLKS
"""
import os
import subprocess

import tool_support
from tool_support import ToolTest, run

CHUNK = 1 << 20  # grep reads its input this many bytes at a time


class FixtureTest(ToolTest):
    FILES = {
        "text": b"one apple\ntwo\nApple pie\n",
        "abc": b"abcabc\nxabc",
        "mail": b"ann@example.org, bob@test.net\nno address here\n",
    }


class CommonBehaviour(FixtureTest):
    COMMANDS = ["find", "convert", "hash", "dump", "grep", "replace"]

    def test_every_command_has_help_with_examples(self):
        for command in self.COMMANDS:
            with self.subTest(command=command):
                rc, out, err = run([command, "--help"])
                self.assertEqual(rc, 0, err)
                self.assertTrue(out.startswith(b"usage: olks " + command.encode()), out)
                self.assertIn(b"examples:", out)

    def test_top_level_usage(self):
        self.check_table([
            ([], b"", 2, b"", b"usage: olks COMMAND"),
            (["--help"], b"", 0, None, None),
            (["frobnicate"], b"", 2, b"", b"unknown command 'frobnicate'"),
        ])
        rc, out, _ = run(["--help"])
        for command in self.COMMANDS:
            self.assertIn(command.encode(), out)

    def test_write_errors_are_errors_in_every_command(self):
        commands = [(["find", "a"], b"a"), (["grep", "x"], b"x\n"), (["replace", "a", "b"], b"a"),
                    (["convert", "--from", "utf8", "--to", "utf16le"], b"a"), (["hash", "-s", "abc"], b""),
                    (["dump", "ab"], b""), (["grep", "--help"], b""), (["--help"], b"")]
        for command, stdin in commands:
            with self.subTest(command=command):
                with open("/dev/full", "wb") as full:
                    done = subprocess.run([tool_support.OLKS] + command, input=stdin, stdout=full,
                                          stderr=subprocess.PIPE, timeout=20)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, b"olks: write error: No space left on device\n")
        with open("/dev/full", "wb") as full:
            done = subprocess.run([tool_support.OLKS, "grep", "-q", "x"], input=b"x\n", stdout=full, timeout=20)
        self.assertEqual(done.returncode, 0)  # nothing to write

    def test_unreadable_inputs_are_errors_with_a_message(self):
        missing = self.path("missing")
        commands = [["find", "a"], ["grep", "a"], ["replace", "a", "b"], ["hash"],
                    ["convert", "--from", "utf8", "--to", "utf16le"]]
        for command in commands:
            for target in (missing, self.dir.name):
                with self.subTest(command=command, target=target):
                    rc, out, err = run(command + [target])
                    self.assertEqual(rc, 2)
                    self.assertTrue(err.startswith(b"olks: "), err)


class Find(FixtureTest):
    def test_cases(self):
        self.check_table([
            (["find", "abc", "@abc"], b"", 0, b"0\n3\n8\n", None),
            (["find", "--count", "abc", "@abc"], b"", 0, b"3\n", None),
            (["find", "-l", "abc", "@abc"], b"", 0, b"8\n", None),
            (["find", "aa"], b"aaaa", 0, b"0\n1\n2\n", None),
            (["find", "abc", "-"], b"zabc", 0, b"1\n", None),
            (["find", "\\n\\x00", "@abc"], b"", 1, b"", None),
            (["find", "\\nx", "@abc"], b"", 0, b"6\n", None),
            (["find", "\\x00z"], b"a\x00z", 0, b"1\n", None),
            (["find", "zzz", "@abc"], b"", 1, b"", None),
            (["find", "-c", "zzz", "@abc"], b"", 1, None, None),
            (["find"], b"", 2, b"", b"expected PATTERN"),
            (["find", "-q", "a"], b"", 2, b"", b"unknown option '-q'"),
            (["find", "\\xZZ"], b"", 2, b"", b"two hex digits"),
        ])


class Convert(FixtureTest):
    SAMPLES = ["", "plain ascii", "caf\u00e9 \u20ac", "\U0001F600 mixed \u00e9\U00010348",
               "line\nbreaks\r\n"]
    ENCODINGS = {"utf8": "utf-8", "utf16le": "utf-16-le", "utf16be": "utf-16-be"}

    def convert(self, source, target, data):
        return run(["convert", "--from", source, "--to", target], data)

    def test_every_pair_of_encodings_converts_and_round_trips(self):
        for text in self.SAMPLES:
            for source, source_codec in self.ENCODINGS.items():
                for target, target_codec in self.ENCODINGS.items():
                    with self.subTest(text=text, source=source, target=target):
                        rc, out, err = self.convert(source, target, text.encode(source_codec))
                        self.assertEqual(rc, 0, err)
                        self.assertEqual(out, text.encode(target_codec))
                        rc, back, err = self.convert(target, source, out)
                        self.assertEqual(rc, 0, err)
                        self.assertEqual(back, text.encode(source_codec))

    def test_malformed_utf8_comes_out_as_latin1_characters(self):
        rc, out, _ = self.convert("utf8", "utf8", b"a\xffb\xc3")
        self.assertEqual(rc, 0)
        self.assertEqual(out, "a\u00ffb\u00c3".encode("utf-8"))

    def test_output_file_and_argument_errors(self):
        out_path = self.path("converted.u16")
        rc, out, err = run(["convert", "--from", "utf8", "--to", "utf16be", "-o", out_path, self.path("abc")])
        self.assertEqual((rc, out), (0, b""), err)
        with open(out_path, "rb") as f:
            self.assertEqual(f.read(), self.files["abc"].decode().encode("utf-16-be"))
        self.check_table([
            (["convert", "--from", "ebcdic", "--to", "utf8"], b"", 2, b"", b"unknown encoding 'ebcdic'"),
            (["convert", "--to", "utf8"], b"", 2, b"", b"--from and --to are required"),
        ])


class Hash(FixtureTest):
    expected = staticmethod(tool_support.hash_lines)

    def test_cases(self):
        units16 = list("caf\u00e9".encode("utf-16-le"))
        units16 = [units16[i] | units16[i + 1] << 8 for i in range(0, len(units16), 2)]
        self.check_table([
            (["hash", "-s", "abc"], b"", 0, self.expected(b"abc"), None),
            (["hash", "--formula", "sj2", "-s", "abc"], b"", 0, self.expected(b"abc", ["sj2"]), None),
            (["hash", "--formula", "mscs"], b"ab\x00cd", 0, self.expected(b"ab\x00cd", ["mscs"]), None),
            (["hash", "@abc"], b"", 0, self.expected(self.files["abc"]), None),
            (["hash", "--formula", "sj2", "--units", "16", "-s", "caf\u00e9"], b"", 0,
             self.expected(units16, ["sj2"]), None),
            (["hash", "--units", "16", "-s", ""], b"", 0, self.expected([]), None),
            (["hash", "--formula", "bad", "-s", "abc"], b"", 2, b"", b"unknown formula 'bad'"),
        ])


class Dump(FixtureTest):
    def test_cases(self):
        self.check_table([
            (["dump", "ab", "i"], b"", 0,
             b"options=0x04 nodes=1 slots=1 required=0 shortcut=1\n0 String \"ab\" x=4\n"
             b"plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 cut-and-jump-share literal-program"
             b" body-slot=1\nlead node=0 caseless\ntail node=0 caseless\nfilter on in-utf8 lead-literal\n",
             None),
            (["dump", "--check", "a|b"], b"", 0,
             b"options=0x00 nodes=3 slots=1 required=-2 shortcut=2\n0 Char 'a'\n1 Alternate g=0 opts=0\n2 Char 'b'\n"
             b"plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 body-slot=1\n"
             b"filter on in-utf8 lead-literals\nscreen whole-alternatives nodes=0,2\nlayout sound\n", None),
            (["dump", "a(b"], b"", 2, b"", b"at offset 3\n  a(b\n     ^\n"),
            (["dump", "--check", "a(b"], b"", 2, b"", b"at offset 3\n  a(b\n     ^\n"),
            (["dump"], b"", 2, b"", b"expected PATTERN"),
        ])


class Grep(FixtureTest):
    def test_cases(self):
        text = "@text"
        self.check_table([
            (["grep", "apple", text], b"", 0, b"one apple\n", None),
            (["grep", "-i", "-n", "apple", text], b"", 0, b"1:one apple\n3:Apple pie\n", None),
            (["grep", "-in", "^a", text], b"", 0, b"3:Apple pie\n", None),
            (["grep", "-c", "p", text, text], b"", 0,
             ("%s:2\n%s:2\n" % (self.path("text"), self.path("text"))).encode(), None),
            (["grep", "-H", "two", text], b"", 0, ("%s:two\n" % self.path("text")).encode(), None),
            (["grep", "-o", "p+", text], b"", 0, b"pp\npp\np\n", None),
            (["grep", "-o", "[\\w.]+@[\\w.]+", "@mail"], b"", 0, b"ann@example.org\nbob@test.net\n", None),
            (["grep", "--color=always", "pp", text], b"", 0,
             b"one a\x1b[01;31mpp\x1b[mle\nA\x1b[01;31mpp\x1b[mle pie\n", None),
            (["grep", "x"], b"x\nyx\nz", 0, b"x\nyx\n", None),
            (["grep", "-Hc", "x", "-"], b"x\nyx\nz", 0, b"(standard input):2\n", None),
            (["grep", "z$"], b"x\nz", 0, b"z\n", None),
            (["grep", "-c", "q"], b"x\n", 1, b"0\n", None),
            (["grep", "zzz", text], b"", 1, b"", None),
            (["grep", "a(b", text], b"", 2, b"", b"at offset 3\n  a(b\n     ^\n"),
            (["grep", "-j", "x"], b"", 2, b"", b"unknown option -j"),
            (["grep", "--color=sometimes", "x"], b"", 2, b"", b"--color takes"),
            (["grep"], b"", 2, b"", b"missing PATTERN"),
        ])

    def test_every_match_of_a_line_with_many_matches(self):
        line = b"abc" * 2000
        rc, out, err = run(["grep", "-o", "a|(?<=a)b|(?<=b)c"], line + b"\n")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out, b"a\nb\nc\n" * 2000)

    def test_lines_across_read_chunks(self):
        # Matching lines sit right before, across and after each chunk end.
        line = b"filler line without it\n"
        body = bytearray()
        expected = []
        number = 0
        while len(body) < 2 * CHUNK + 4096:
            number += 1
            near_end = any(abs(len(body) - k * CHUNK) < 2 * len(line) for k in (1, 2))
            piece = b"needle %d here\n" % number if near_end or number % 5000 == 0 else line
            if piece != line:
                expected.append(b"%d:%s" % (number, piece))
            body += piece
        body += b"tail needle"  # the last line has no line end
        expected.append(b"%d:tail needle\n" % (number + 1))
        big = self.path("big.txt")
        with open(big, "wb") as f:
            f.write(body)
        rc, out, err = run(["grep", "-n", "needle", big])
        self.assertEqual(rc, 0, err)
        self.assertEqual(out, b"".join(expected))
        rc, out, _ = run(["grep", "-c", "needle"], bytes(body))
        self.assertEqual(out, b"%d\n" % len(expected))


class Replace(FixtureTest):
    def test_cases(self):
        text = "@text"
        self.check_table([
            (["replace", "-g", "p", "P", text], b"", 0, b"one aPPle\ntwo\nAPPle Pie\n", None),
            (["replace", "p", "P", text], b"", 0, b"one aPple\ntwo\nApple pie\n", None),
            (["replace", "(\\w+) (\\w+)", "$2 $1", text], b"", 0, b"apple one\ntwo\nApple pie\n", None),
            (["replace", "-gi", "apple", "[$&]", text], b"", 0, b"one [apple]\ntwo\n[Apple] pie\n", None),
            (["replace", "-gm", "^", "# ", text], b"", 0, b"# one apple\n# two\n# Apple pie\n", None),
            (["replace", "-g", "x*", "-"], b"ab", 0, b"-a-b-", None),
            (["replace", "(a)", "\\$1\\\\"], b"cat", 0, b"cat", None),
            (["replace", "-g", "a", "bb"], b"aaa", 0, b"bbbbbb", None),
            (["replace", "zz", "Q", text], b"", 1, self.files["text"], None),
            (["replace", "a", "b"], b"", 1, b"", None),
            (["replace", "a(", "x", text], b"", 2, b"", b"at offset 2\n  a(\n    ^\n"),
            (["replace", "a", "$0", text], b"", 2, b"", b"bad format '$0'"),
            (["replace", "a", "x$", text], b"", 2, b"", b"bad format 'x$'"),
            (["replace", "-q", "a", "b"], b"", 2, b"", b"unknown option -q"),
            (["replace", "a"], b"", 2, b"", b"needs PATTERN and FORMAT"),
        ])

    def test_sources_larger_than_the_first_buffers(self):
        # Many more matches than one call's span array holds, expansions that
        # outgrow the first destination buffer, and matches whose look-behind
        # must still see the text before them however the work is split.
        numbers = [b"%05d" % i for i in range(30000)]
        items = b"".join(b"item" + digits + b";" for digits in numbers) + b"end"
        pairs = b"ca" * 5000
        cases = [
            (items, ["-g", ";", ",\n"], items.replace(b";", b",\n")),
            (items, ["-g", "item", "entry-number-"], items.replace(b"item", b"entry-number-")),
            (items, ["-g", "(item)(\\d)", "$2$1"],
             b"".join(digits[:1] + b"item" + digits[1:] + b";" for digits in numbers) + b"end"),
            (items, [";end", "!"], items[:-4] + b"!"),
            (pairs, ["-g", "(?<=c)a", "YYYYYYYYYY"], b"cYYYYYYYYYY" * 5000),
        ]
        for index, (source, args, expected) in enumerate(cases):
            path = self.path("source%d.txt" % index)
            with open(path, "wb") as f:
                f.write(source)
            with self.subTest(args=args):
                rc, out, err = run(["replace"] + args + [path])
                self.assertEqual(rc, 0, err)
                self.assertEqual(len(out), len(expected))
                self.assertEqual(out, expected)
                rc, out, _ = run(["replace"] + args, source)
                self.assertEqual((rc, out), (0, expected))


if __name__ == "__main__":
    tool_support.main(__doc__)
