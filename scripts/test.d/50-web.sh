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
find src/stage src/shell src/avatar src/editor src/scenery src/export src/ads src/platform/headless \
     src/platform/web src/driver/web -name '*.cpp' -print0 |
  timeout 300 xargs -0 -n 4 -P "$(nproc)" em++ -std=c++20 -fsyntax-only -fwasm-exceptions -Wall -Wextra \
    -Wno-unused-parameter -Werror -Isrc -isystem build-web/json-include

echo "-- browser tests"
cd "$root/tests/web"
timeout 600 node --test --test-concurrency=1
