#!/usr/bin/env python3
"""olks replace and olks hash read their input in pieces: the pieces give what
one pass over the whole input gives, and memory stays bounded whatever the
input's size (checked under prlimit with a sparse file larger than a 32-bit
length, skipped when prlimit is missing or the binary is instrumented).

usage: stream_test.py PATH_TO_OLKS
"""
import concurrent.futures
import os
import random
import shutil
import subprocess

import tool_support
from tool_support import ToolTest, hash_lines, run

PIECE = 1 << 20  # replace and hash read this many bytes at a time


def text(seed, size, line_feeds=True):
    words = [b"alpha", b"beta", b"ab", b"a", b"b", b"xx", b"x", b"caf\xc3\xa9", b"  ", b"\t", b"1234", b"_", b".",
             b"aab", b"ba"]
    spaces = [b"\n" if line_feeds else b" ", b""] + [b" "] * 10
    r = random.Random(seed)
    count = size // 4
    return b"".join(w + g for w, g in zip(r.choices(words, k=count), r.choices(spaces, k=count)))[:size]


# (options, pattern, format): every one is cut into pieces in its own way,
# or must be searched whole.
REPLACEMENTS = [
    (["-g"], "(\\w+) (\\w+)", "$2 $1"),
    ([], "a", "b"),
    ([], "zz|beta\\tx", "FIRST"),
    (["-g"], "a", "bb"),
    (["-g"], "x*", "-"),
    (["-gm"], "^", "# "),
    (["-gm"], "$", ";"),
    (["-g"], "\\b", "|"),
    (["-g"], "\\B", "."),
    ([], "\\B", "."),
    (["-g"], "(?<=a)b", "X"),
    (["-g"], "(?<=ab)a", "X"),
    (["-g"], "\\s+", " "),
    (["-g"], ".", "."),
    (["-gs"], ".", "."),
    (["-g"], "[^a]", ""),
    (["-g"], "\\Aalpha|a\\z", "<$&>"),
    (["-g"], "(a)(?=b)|(x)(?!x)", "[$1$2]"),
]


class ReplaceStreams(ToolTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.inputs = [cls.write("lines", text(1, PIECE + 200777)),
                      cls.write("one-line", text(2, PIECE + 100333, line_feeds=False))]

    def test_pieces_give_what_the_whole_input_gives(self):
        cases = [(options, pattern, fmt, path) for options, pattern, fmt in REPLACEMENTS for path in self.inputs]

        def both(case):
            options, pattern, fmt, path = case
            streamed = run(["replace"] + options + [pattern, fmt, path])
            whole = run(["replace", "--whole"] + options + [pattern, fmt, path])
            return case, streamed, whole

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for case, streamed, whole in pool.map(both, cases):
                with self.subTest(case=case[:3], input=os.path.basename(case[3])):
                    self.assertEqual(streamed, whole)

    def test_standard_input_in_small_writes(self):
        data = text(3, 300000)
        child = subprocess.Popen([tool_support.OLKS, "replace", "-g", "(\\w+) (\\w+)", "$2 $1"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE)
        with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
            reader = pool.submit(child.stdout.read)
            for i in range(0, len(data), 4099):
                child.stdin.write(data[i:i + 4099])
            child.stdin.close()
            out = reader.result(timeout=60)
        child.wait(timeout=60)
        self.assertEqual(out, run(["replace", "--whole", "-g", "(\\w+) (\\w+)", "$2 $1", self.write("piped", data)])[1])

    def test_whole_inputs_are_refused_before_they_are_read(self):
        big = self.path("sparse")
        with open(big, "wb") as f:
            f.truncate((1 << 31) + 5)
        try:
            rc, out, err = run(["replace", "--whole", "a", "b", big])
            self.assertEqual((rc, out), (2, b""))
            self.assertIn(b"2147483653 bytes; at most 2147483647 bytes can be read whole", err)
            rc, out, err = run(["replace", "\\Aa", "b", big])  # a pattern that needs the whole input
            self.assertEqual((rc, out), (2, b""))
        finally:
            os.unlink(big)


class HashStreams(ToolTest):
    def test_running_hashes_over_pieces(self):
        # Standard input arrives in pieces of a pipe's size, so the model is
        # met over many pieces; a regular file is read in larger ones.
        r = random.Random(4)
        data = bytes(r.randrange(1, 256) for _ in range(150001)) + b"\0" + bytes(range(1, 200))
        even = data[:len(data) // 2 * 2]
        le = [even[i] | even[i + 1] << 8 for i in range(0, len(even), 2)]
        be = [even[i] << 8 | even[i + 1] for i in range(0, len(even), 2)]
        big = data * 8
        self.write("big", big)
        self.write("big-even", big[:len(big) // 2 * 2])
        self.write("odd", big + b"x" if len(big) % 2 == 0 else big)
        self.check_table([
            (["hash"], data, 0, hash_lines(data), None),
            (["hash", "--units", "16"], even, 0, hash_lines(le), None),
            (["hash", "--units", "16", "--be"], even, 0, hash_lines(be), None),
            (["hash", "@big"], b"", 0, run(["hash"], big)[1], None),
            (["hash", "--units", "16", "--be", "@big-even"], b"", 0, run(["hash", "--units", "16", "--be"],
                                                                          big[:len(big) // 2 * 2])[1], None),
            (["hash", "--units", "16", "@odd"], b"", 2, b"", b"odd number of bytes"),
        ])


def instrumented():
    with open(tool_support.OLKS, "rb") as f:
        return b"__asan_init" in f.read() or b"__tsan_init" in f.read()


class BoundedMemory(ToolTest):
    LIMIT = 64 << 20  # bytes of address space

    def setUp(self):
        if shutil.which("prlimit") is None:
            self.skipTest("prlimit is not installed")
        if instrumented():
            self.skipTest("a sanitizer reserves more address space than the limit")

    def limited(self, args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
        return subprocess.run(["prlimit", "--as=%d" % self.LIMIT, tool_support.OLKS] + args, stdin=stdin,
                              stdout=stdout, stderr=subprocess.PIPE, timeout=120)

    def test_inputs_larger_than_a_32_bit_length_in_little_memory(self):
        big = self.path("sparse")
        with open(big, "wb") as f:
            f.truncate((1 << 31) + (100 << 20))
        try:
            with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
                replaced = pool.submit(self.limited, ["replace", "a", "b", big])
                hashed = pool.submit(self.limited, ["hash", big], stdout=subprocess.PIPE)
                done = replaced.result()
                self.assertEqual((done.returncode, done.stderr), (1, b""))
                done = hashed.result()
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, hash_lines(b"\0"))  # shift and sj2 of zeros are 0
        finally:
            os.unlink(big)

    def test_an_endless_input_streams(self):
        child = subprocess.Popen(["prlimit", "--as=%d" % self.LIMIT, tool_support.OLKS, "replace", "a", "b",
                                  "/dev/zero"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        got = 0
        while got < (100 << 20):
            piece = child.stdout.read(1 << 20)
            self.assertTrue(piece)
            self.assertEqual(piece.strip(b"\0"), b"")
            got += len(piece)
        child.stdout.close()
        child.wait(timeout=60)
        self.assertEqual(child.stderr.read(), b"")  # ended by the closed pipe, not by an error
        child.stderr.close()

    def test_running_out_of_memory_is_a_clean_error(self):
        big = self.path("line")
        with open(big, "wb") as f:
            f.truncate(400 << 20)  # one line of zeros
        try:
            done = self.limited(["grep", "-c", "a", big])
            self.assertEqual(done.returncode, 2)
            self.assertEqual(done.stderr, b"olks: out of memory\n")
        finally:
            os.unlink(big)


if __name__ == "__main__":
    tool_support.main(__doc__)
