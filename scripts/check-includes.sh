#!/usr/bin/env bash
# Fails on an include against the layers' direction: a file of a folder may
# include only headers of the folders its library sees (layers.txt, which the
# build writes from cmake/layers.cmake: "folder: folders it sees").
# usage: check-includes.sh [LAYERS_TXT] [SRC_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
table=${1:-$root/build/layers.txt}
src=${2:-$root/src}
[ -f "$table" ] || { echo "check-includes: no $table (configure the build first)" >&2; exit 2; }
declare -A sees
while IFS=: read -r folder visible; do
  [ -n "$folder" ] && sees[$folder]=" $visible "
done < "$table"
bad=0
for folder in "${!sees[@]}"; do
  for file in "$src/$folder"/*.cpp "$src/$folder"/*.hpp "$src/$folder"/*.h; do
    [ -f "$file" ] || continue
    while IFS=: read -r line header; do
      case $header in */*) ;; *) continue ;; esac  # its own folder, or a generated file
      [ -f "$src/$header" ] || continue                # not ours
      dir=${header%/*}
      if [[ ${sees[$folder]} != *" $dir "* ]]; then
        echo "${file#"$src"/}:$line: includes $header, which $folder's layer does not stand on"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p;t;s/.*//p' "$file" |
             awk 'NF { print NR ":" $0 }')
  done
done
exit $bad
