#!/bin/sh
# `cmake --install` puts the program, its help file, its desktop entry, its
# icon, metainfo and manual page where they belong, and the program finds
# its help file there.
set -eu
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
"$(dirname "$0")/installedtree.sh" "$stage$prefix"
echo "installed under $prefix"
