#!/usr/bin/env bash
# Builds the web tree and runs its benchmarks in headless chromium, then the
# native pack load for comparison.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
AVATAR_SKIP_SETUP=1 bash "$root/scripts/build-web.sh" >/dev/null
node "$root/bench/web/bench.js"
cmake --build "$root/build" -j"$(nproc)" --target bench_pack_load >/dev/null
"$root/build/bench/bench_pack_load" --benchmark_min_time=0.5 --benchmark_filter=. 2>/dev/null | grep -E '^BM_'
