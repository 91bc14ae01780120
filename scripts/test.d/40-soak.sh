#!/usr/bin/env bash
# A short soak of the desktop program under Xvfb with random input: no
# crash, no exit by itself, no half-written picture, peak memory bounded.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
python3 "$root/tools/soak" --seconds "${SOAK_SECONDS:-60}" --seed "${SOAK_SEED:-$RANDOM}" --max-peak-mb 100
