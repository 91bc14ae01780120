#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program. With no
# display it runs the demo script headless instead: it dresses a figure,
# saves the picture as a PNG file and says where it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/avatar-creator" "$@"
fi
echo "No display found: running the demo script headless instead."
out="${AVATAR_DEMO_OUT:-$PWD/avatar-demo.png}"
sed "s|@OUT@|$out|" "$root/scripts/demo.script" | "$root/build/avatar-script"
echo "Saved the dressed figure as $out"
