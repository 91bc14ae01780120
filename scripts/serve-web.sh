#!/usr/bin/env bash
# Serves build-web/site/ on 127.0.0.1 (any static host will do the same).
# usage: serve-web.sh [PORT]   (default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="$root/build-web/site"
[ -f "$site/index.html" ] || { echo "no site yet: run scripts/build-web.sh" >&2; exit 2; }
exec node "$root/tests/web/serve.js" "$site" "${1:-8080}"
