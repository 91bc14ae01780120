#!/usr/bin/env bash
# The pack load's phases, native and wasm under node, alternating on one
# pinned core; needs build/ and build-web/ (scripts/build-web.sh).
# usage: pack-phases.sh [RUNS] [CORE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs=${1:-40} core=${2:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --build "$root/build" -j"$(nproc)" --target avatar_stage avatar_app content >/dev/null
cmake --build "$root/build-web" -j"$(nproc)" --target avatar_stage avatar_app >/dev/null
src="$root/bench/web/pack_phases.cpp"
g++ -std=c++20 -O2 -I"$root/src" "$src" "$root/build/libavatar_app.a" "$root/build/libavatar_stage.a" -o "$out/native"
# Linked at -O3 as the site is (Release).
em++ -std=c++20 -O3 -fwasm-exceptions -I"$root/src" "$src" "$root/build-web/libavatar_app.a" \
  "$root/build-web/libavatar_stage.a" -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -o "$out/wasm.js"
for i in 1 2 3; do
  echo -n "native: "; taskset -c "$core" "$out/native" "$root/build/content" "$runs"
  echo -n "wasm:   "; taskset -c "$core" node --no-experimental-fetch "$out/wasm.js" "$root/build/content" "$runs"
done
