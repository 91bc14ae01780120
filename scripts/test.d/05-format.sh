#!/usr/bin/env bash
# The tree as .clang-format writes it: lists each file scripts/format.sh
# would change, and fails if there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' ':!tests/layers/fixture')
unformatted=()
for f in "${files[@]}"; do
  clang-format-14 --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not formatted (run scripts/format.sh): %s\n' "${unformatted[@]}"
  exit 1
fi
