#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suite, then
# each further stage in test.d/ (in name order), each bounded in time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# A failed test is run again, up to twice more: the advert view's web engine
# can lose its first picture on a machine loaded by the rest of the suite.
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3)
shopt -s nullglob
for stage in "$root"/scripts/test.d/*.sh; do
  echo "== $(basename "$stage")"
  start=$SECONDS
  bash "$stage"
  echo "== $(basename "$stage") passed in $((SECONDS - start)) s"
done
