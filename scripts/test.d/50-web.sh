#!/usr/bin/env bash
# The browser build: em++ compile of the portable code (so that C++ this
# toolchain lacks cannot creep in), the web build, and its tests in Debian's
# chromium. Bounded: each step has a time limit.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

AVATAR_SKIP_SETUP=1 timeout 600 bash "$root/scripts/build-web.sh"

echo "-- em++ compile of the portable code"
cd "$root"
# The portable code is what the web build compiles: its own list of files.
python3 -c 'import json, sys; print("\0".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})), end="")' \
    build-web/compile_commands.json |
  timeout 300 xargs -0 -n 4 -P "$(nproc)" em++ -std=c++20 -fsyntax-only -fwasm-exceptions -Wall -Wextra \
    -Wno-unused-parameter -Werror -Isrc -isystem build-web/json-include -isystem build-web/stb-include \
    -iquote build-web/src/platform/web

echo "-- avatar-script scenarios under node: exactly what the native build prints"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for script in "$root"/tests/scripts/*.script "$root"/scripts/demo.script; do
  name="$(basename "$script" .script)"
  for build in build build-web; do
    sed "s|@OUT@|$tmp/$build-$name.png|" "$script" >"$tmp/$name.script"
    set +e
    timeout 120 "$root/$build/avatar-script" "$tmp/$name.script" >"$tmp/$build-$name.out" 2>"$tmp/$build-$name.err"
    echo "status $?" >>"$tmp/$build-$name.out"
    set -e
  done
  diff -u "$tmp/build-$name.out" "$tmp/build-web-$name.out"
  diff -u "$tmp/build-$name.err" "$tmp/build-web-$name.err"
  echo "$name: same"
done
size() { file -b "$1" | grep -o 'PNG image data, [0-9]* x [0-9]*'; }
[ -n "$(size "$tmp/build-demo.png")" ] && [ "$(size "$tmp/build-demo.png")" = "$(size "$tmp/build-web-demo.png")" ] ||
  { echo "the node build's demo picture is not the native one's size"; exit 1; }

echo "-- browser tests"
cd "$root/tests/web"
timeout 600 node --test --test-concurrency=1
