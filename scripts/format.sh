#!/usr/bin/env bash
# Formats the C++ files git tracks (or those named) with .clang-format.
# usage: format.sh [FILE...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ $# -eq 0 ]; then
  # The include check's fixture is written as it is on purpose.
  mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' ':!tests/layers/fixture')
else
  files=("$@")
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" clang-format-14 -i --style=file
