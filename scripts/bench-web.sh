#!/usr/bin/env bash
# Builds the web tree and runs its benchmarks in headless chromium (the CPU
# at rest among them), then the native pack load for comparison.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
AVATAR_SKIP_SETUP=1 bash "$root/scripts/build-web.sh" >/dev/null
node "$root/bench/web/bench.js"
# What the page costs at rest beside a static page (whole browser, 30 s each).
node "$root/bench/web/rest.js"
cmake --build "$root/build" -j"$(nproc)" --target bench_pack_load >/dev/null
"$root/build/bench/bench_pack_load" --benchmark_min_time=0.5 --benchmark_filter=. 2>/dev/null | grep -E '^BM_'
