#!/usr/bin/env bash
# Audits the web build as served: Lighthouse (mobile, median of three runs,
# and desktop) and axe-core on the title, theme and dress-up screens, in
# Debian's chromium. Not part of the test command.
# usage: audit-web.sh [SITE_DIR]   (default build-web/site)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
here="$root/scripts/audit"
# Lighthouse wants a newer node than Debian's: npm's node package, in this
# folder only, runs it.
if [ ! -x "$here/node_modules/.bin/node" ] || [ ! -d "$here/node_modules/lighthouse" ]; then
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
exec "$here/node_modules/.bin/node" "$here/audit.js" "${1:-$root/build-web/site}"
