#!/usr/bin/env bash
# No include against the layers' direction, in the native build and, once
# built, the browser build (each writes the table of its own layers).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
for table in "$root/build/layers.txt" "$root/build-web/layers.txt"; do
  [ -f "$table" ] || continue
  bash "$root/scripts/check-includes.sh" "$table" "$root/src"
done
