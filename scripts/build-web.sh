#!/usr/bin/env bash
# Builds the app for the browser into build-web/site/: em++ through the
# project's CMake, with the pack and icons from the native tools in build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ -n "${AVATAR_SKIP_SETUP:-}" ] || bash "$root/scripts/setup.sh"
# Debian's emscripten finds its node modules (acorn...) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target content webicons warmpack
"$root/build/webicons" --out "$root/build/web-icons" --content "$root/build/content"
mkdir -p "$root/build/web-warm"
"$root/build/warmpack" "$root/build/web-warm/pack.bin"

emcmake cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release \
  -DAVATAR_NATIVE_PACK="$root/build/content" -DAVATAR_ICON_DIR="$root/build/web-icons" \
  -DAVATAR_WARM_PACK="$root/build/web-warm/pack.bin" >/dev/null
cmake --build "$root/build-web" -j"$(nproc)"
echo "site: $root/build-web/site"
