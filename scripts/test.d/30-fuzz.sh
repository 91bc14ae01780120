#!/usr/bin/env bash
# libFuzzer targets built with clang (ASan + UBSan) in build-fuzz/: each
# replays its regression inputs, then fuzzes from its seed corpus for
# FUZZ_SECONDS (default 45). Anything found fails the stage; the crashing
# input is left in build-fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-45}"
targets=(${FUZZ_TARGETS:-png pack draw script channel})
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
pack=()
[ -f "$root/build/content/pack.json" ] && pack=(-DAVATAR_FUZZ_PACK_DIR="$root/build/content")
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" "${pack[@]}" \
  -DAVATAR_FUZZ=ON -DAVATAR_TESTS=OFF -DAVATAR_BENCH=OFF -DAVATAR_DESKTOP=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
for t in "${targets[@]}"; do
  src="$root/tests/fuzz/$t"
  bin="$build/tests/fuzz/fuzz_$t"
  log="$build/findings/$t.log"
  # Every reproducer must pass; a hang counts as a failure (-timeout).
  if [ -d "$src/regression" ]; then
    echo "-- fuzz_$t: $(ls "$src/regression" | wc -l) regression inputs"
    "$bin" -timeout=10 -rss_limit_mb=2048 "$src"/regression/* >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
  fi
  echo "-- fuzz_$t: ${seconds} s from the seeds"
  work="$build/corpus/$t"
  mkdir -p "$work"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$src/dict" -artifact_prefix="$build/findings/$t-" -print_final_stats=1 \
    "$work" "$src/corpus" >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
  grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units" "$log" || true
done
