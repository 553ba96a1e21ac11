"""What the olks tool tests share: running the binary, fixture files, and
table-driven checks.  The path of the olks binary comes first on the
command line of each test file."""
import os
import subprocess
import sys
import tempfile
import unittest

OLKS = None
TIMEOUT = 60


def run(args, stdin=b"", cwd=None, env=None):
    done = subprocess.run([OLKS] + args, input=stdin, capture_output=True, timeout=TIMEOUT, cwd=cwd, env=env)
    return done.returncode, done.stdout, done.stderr


class ToolTest(unittest.TestCase):
    """A test case with a temporary directory holding the files of FILES."""
    FILES = {}

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.files = dict(cls.FILES)
        for name, data in cls.files.items():
            cls.write(name, data)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    @classmethod
    def path(cls, name):
        return os.path.join(cls.dir.name, name)

    @classmethod
    def write(cls, name, data):
        path = cls.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def expand(self, args):
        return [self.path(a[1:]) if a.startswith("@") else a for a in args]

    def check_table(self, cases, cwd=None):
        """Each case: (args, stdin, exit status, exact stdout or None, text stderr must hold or None).
        An argument "@name" is the path of the fixture file of that name."""
        for args, stdin, status, out, err in cases:
            with self.subTest(args=args):
                rc, stdout, stderr = run(self.expand(args), stdin, cwd=cwd)
                self.assertEqual(rc, status, stderr)
                if out is not None:
                    self.assertEqual(stdout, out)
                if err is not None:
                    self.assertIn(err, stderr)
                if rc == 2:
                    self.assertTrue(stderr.startswith(b"olks: ") or b"usage:" in stderr, stderr)


def shift_hash(units):
    h = 0
    for c in units[-32:]:  # earlier units are shifted out of 32 bits
        h = ((h << 1) ^ c) & 0xFFFFFFFF
    return h


def sj2_hash(units):
    h = 0
    for c in units:
        h = (h * 31 + c) & 0xFFFFFFFF
    return h


def mscs_hash(units):
    h = 5381
    for c in units:
        if c == 0:
            break
        h = ((h * 33) ^ c) & 0xFFFFFFFF
    return h


def hash_lines(units, formulas=("shift", "sj2", "mscs")):
    """What olks hash prints for these units."""
    models = {"shift": shift_hash, "sj2": sj2_hash, "mscs": mscs_hash}
    return "".join("%-5s 0x%08X %d\n" % (f, models[f](units), models[f](units)) for f in formulas).encode()


def main(doc):
    global OLKS
    if len(sys.argv) < 2:
        sys.exit(doc)
    OLKS = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
