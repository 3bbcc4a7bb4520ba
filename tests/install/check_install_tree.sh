#!/usr/bin/env bash
# Installs the build into a temporary prefix and compares the files there with the expected list.
set -euo pipefail
build="${1:?usage: check_install_tree.sh BUILD_DIR EXPECTED_LIST}"; expected="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
if ! diff -u "$expected" <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); then
    echo "the installed tree (+) differs from $expected (-)"; exit 1
fi
echo "the installed tree holds the $(wc -l <"$expected") expected files"
