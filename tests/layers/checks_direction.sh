#!/usr/bin/env bash
# The include check on a small tree: a lower folder reaching up (low -> side
# in a header, low -> high in a source) is reported with its file and line;
# includes down, of the standard library and of generated files are not.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-includes.sh"
if out=$("$check" "$here/fixture/layers.txt" "$here/fixture/src"); then
  echo "the check passed a tree with includes against the direction"; exit 1
fi
expected="low/a.cpp:2: includes high/b.hpp, which low's layer does not stand on
low/a.hpp:3: includes side/c.hpp, which low's layer does not stand on"
if [ "$(sort <<<"$out")" != "$expected" ]; then
  printf 'reported:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1
fi
