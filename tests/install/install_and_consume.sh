#!/usr/bin/env bash
# usage: install_and_consume.sh BUILD_DIR SOURCE_DIR
# Installs into a temporary prefix and uses it as a user would: the tool and
# its manual page, the license, the examples through the CMake package (from
# a C and C++ project and from a C-only one) and through pkg-config from a
# moved prefix.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install and consume: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
find "$prefix" -name libolkch.so -type l | grep -q . || fail "missing libolkch.so link"
for soname in libolkch.so.1 libolkcore.so.1; do
  find "$prefix" -name "$soname" | grep -q . || fail "missing $soname"
done
grep -q "MIT License" "$prefix/share/doc/olkch/LICENSE" || fail "missing share/doc/olkch/LICENSE"
grep -q "^License: MIT" "$(find "$prefix" -name olkch.pc)" || fail "olkch.pc names no license"
grep -q 'olkch_LICENSE "MIT"' "$(find "$prefix" -name olkchConfig.cmake)" || fail "the CMake package names no license"

# The manual page has a section for every command the tool lists.
page=$prefix/share/man/man1/olks.1
[ -f "$page" ] || fail "missing share/man/man1/olks.1"
commands=$("$prefix/bin/olks" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || fail "olks --help lists no commands"
for command in $commands; do
  grep -q "^\.SS olks $command\$" "$page" || fail "the manual page has no section for olks $command"
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

# CMake package: find_package(olkch CONFIG) and the imported target olkch::olkch.
# The examples' project sets no C++ standard: the package asks for C++20.
cmake -S "$source/examples" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
bash "$source/examples/run.sh" "$work/cmake" "$source/samples/sample.txt" >/dev/null
cmake -S "$source/tests/install/c_only" -B "$work/c_only" -DCMAKE_PREFIX_PATH="$prefix" \
  -DEXAMPLES_DIR="$source/examples" >/dev/null
cmake --build "$work/c_only" >/dev/null
"$work/c_only/count_words" >/dev/null

# pkg-config, from a moved prefix to prove the .pc file finds itself; the
# tool finds its library beside it from there too.
mv "$prefix" "$work/moved"
"$work/moved/bin/olks" find fox "$source/samples/sample.txt" >/dev/null || fail "the installed olks does not run from a moved prefix"
pcdir=$(dirname "$(find "$work/moved" -name olkch.pc)")
export PKG_CONFIG_PATH=$pcdir
libdir=$(pkg-config --variable=libdir olkch)
mkdir "$work/pc"
for example in "$source"/examples/*.c; do
  cc -std=c11 -Wall -Wextra -Werror "$example" $(pkg-config --cflags --libs olkch) -o "$work/pc/$(basename "$example" .c)"
done
c++ -std=c++20 -Wall -Wextra -Werror "$source/examples/rewrite_dates.cpp" $(pkg-config --cflags --libs olkch) -o "$work/pc/rewrite_dates"
LD_LIBRARY_PATH=$libdir bash "$source/examples/run.sh" "$work/pc" "$source/samples/sample.txt" >/dev/null
echo "install and consume: ok"
