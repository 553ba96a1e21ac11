#!/usr/bin/env bash
# usage: install_and_consume.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
find "$prefix" -name libolkch.so -type l | grep -q . || { echo "missing libolkch.so link"; exit 1; }
for soname in libolkch.so.1 libolkcore.so.1; do
  find "$prefix" -name "$soname" | grep -q . || { echo "missing $soname"; exit 1; }
done

# CMake package: find_package(olkch CONFIG) and the imported target olkch::olkch.
cmake -S "$source/examples" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/count_words"
"$work/cmake/rewrite_dates"

# pkg-config, from a relocated prefix to prove the .pc file finds itself.
mv "$prefix" "$work/moved"
pcdir=$(dirname "$(find "$work/moved" -name olkch.pc)")
export PKG_CONFIG_PATH=$pcdir
libdir=$(pkg-config --variable=libdir olkch)
cc -std=c11 -Wall -Werror "$source/examples/count_words.c" $(pkg-config --cflags --libs olkch) -o "$work/count_words"
c++ -std=c++20 -Wall -Werror "$source/examples/rewrite_dates.cpp" $(pkg-config --cflags --libs olkch) -o "$work/rewrite_dates"
LD_LIBRARY_PATH=$libdir "$work/count_words"
LD_LIBRARY_PATH=$libdir "$work/rewrite_dates"
echo "install and consume: ok"
