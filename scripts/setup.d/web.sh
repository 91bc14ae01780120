#!/usr/bin/env bash
# Node and npm for the browser tests, each only if its command is missing
# (Debian's npm conflicts with a nodejs that carries its own), then
# playwright-core from npm into tests/web. No browser download: the tests
# drive Debian's chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
install() {
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "$@"
}
command -v node >/dev/null || install nodejs
command -v npm >/dev/null || install npm
if [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
