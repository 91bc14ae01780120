#!/usr/bin/env bash
# Builds the project and draws the contact sheets into build/contact-sheets
# (or the folder given): families on the figure, panels, themes, screens, outfits.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build/contact-sheets}"
bash "$root/scripts/build.sh" >/dev/null
"$root/build/contact-sheets" --content "$root/build/content" --out "$out" "${@:2}"
