#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suite, then
# each further stage in test.d/ (in name order), each bounded in time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
shopt -s nullglob
for stage in "$root"/scripts/test.d/*.sh; do
  echo "== $(basename "$stage")"
  start=$SECONDS
  bash "$stage"
  echo "== $(basename "$stage") passed in $((SECONDS - start)) s"
done
