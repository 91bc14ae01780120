#!/usr/bin/env bash
# A picture that cannot be written whole leaves no file, partial or
# temporary, keeps the one that was there, and the message says why: a
# file size limit stands in for a full disk.
# usage: write_fails.sh AVATAR_SCRIPT
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
printf 'old' >"$dir/kept.png"
printf 'snapshot %s\n' "$dir/kept.png" >"$dir/full.script"
err=$( (trap '' XFSZ; ulimit -f 8; exec "$bin" "$dir/full.script") 2>&1 >/dev/null)
case "$err" in
  *"cannot write $dir/kept.png: writing failed (File too large)"*) ;;
  *) echo "full disk: unexpected message: $err"; fail=1 ;;
esac
[ "$(cat "$dir/kept.png")" = old ] || { echo "the old picture was replaced"; fail=1; }
printf 'snapshot %s\n' "$dir/missing/a.png" >"$dir/missing.script"
err=$("$bin" "$dir/missing.script" 2>&1 >/dev/null)
case "$err" in
  *"cannot write $dir/missing/a.png: cannot make a temporary file beside it (No such file or directory)"*) ;;
  *) echo "missing folder: unexpected message: $err"; fail=1 ;;
esac
mkdir "$dir/adir"
printf 'snapshot %s\n' "$dir/adir" >"$dir/dir.script"
err=$("$bin" "$dir/dir.script" 2>&1 >/dev/null)
case "$err" in
  *"cannot write $dir/adir: cannot move it into place ("*) ;;
  *) echo "a folder in the way: unexpected message: $err"; fail=1 ;;
esac
left=$(ls -A "$dir" | grep -c tmp-)
[ "$left" = 0 ] || { echo "temporary files left: $(ls -A "$dir")"; fail=1; }
printf 'snapshot %s\n' "$dir/new.png" >"$dir/ok.script"
"$bin" "$dir/ok.script" >/dev/null 2>&1 || { echo "an ordinary snapshot failed"; fail=1; }
head -c 8 "$dir/new.png" | od -An -c | grep -q 'P   N   G' || { echo "no PNG written"; fail=1; }
exit $fail
