#!/usr/bin/env bash
# Serves build-web/site/ on 127.0.0.1 (any static host will do the same).
# usage: serve-web.sh [PORT]   (default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="$root/build-web/site"
[ -f "$site/index.html" ] || { echo "no site yet: run scripts/build-web.sh" >&2; exit 2; }
# With the headers a host should send; the advert frame may show the
# advert server the build was made for, and nothing else.
host="$(sed -n 's/^AVATAR_ADVERT_HOST:[A-Z]*=//p' "$root/build-web/CMakeCache.txt" 2>/dev/null)"
exec node "$root/tests/web/serve.js" "$site" "${1:-8080}" --advert-origin "http://${host:-ads.avatar-creator.invalid}"
