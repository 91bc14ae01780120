#!/usr/bin/env bash
# Installs the Debian 12 packages this project builds, runs and tests with.
# Idempotent: installs only what is missing. Each part of the project that needs
# more lists its packages in setup.d/NAME.packages (one a line, # comments) and
# any other install step in setup.d/NAME.sh, run after the packages are in.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev
  libcairo2-dev libfreetype-dev
  libdeflate-dev libpng-dev libstb-dev
  fonts-comfortaa
  xvfb xdotool x11-apps imagemagick
  zenity
)
shopt -s nullglob
for list in "$here"/setup.d/*.packages; do
  while read -r p; do
    p="${p%%#*}"; p="${p//[[:space:]]/}"
    [ -n "$p" ] && packages+=("$p")
  done < "$list"
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for step in "$here"/setup.d/*.sh; do
  bash "$step"
done
