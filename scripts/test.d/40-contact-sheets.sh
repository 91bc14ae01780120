#!/usr/bin/env bash
# Draws every contact sheet from the built pack, so the tool that people use
# to look the artwork over keeps working; a few seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
timeout 120 "$root/build/contact-sheets" --content "$root/build/content" --out "$out"
for sheet in family/hair family/dress family/shoes buttons/dressbtns themes patterns outfits screen1 screen2; do
  [ -s "$out/$sheet.png" ] || { echo "contact sheet $sheet.png missing" >&2; exit 1; }
done
