#!/usr/bin/env bash
# Where the script's output goes: a picture replaces only a regular file
# (never a pipe, a device or the pack's own files), output that cannot be
# written fails the run, and an endless line is refused, not read whole.
# usage: outputs.sh AVATAR_SCRIPT PACK_DIR
set -u
bin=$1
pack=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
# case NAME SCRIPT_LINE EXPECTED_STATUS EXPECTED_MESSAGE
expect() {
  local name=$1 line=$2 status=$3 message=$4
  printf '%s\n' "$line" >"$dir/case.script"
  local err got
  err=$(timeout 20 "$bin" --content "$pack" "$dir/case.script" 2>&1 >/dev/null)
  got=$?
  [ "$got" = "$status" ] || { echo "$name: exit $got, not $status ($err)"; fail=1; }
  case "$err" in
    *"$message"*) ;;
    *) echo "$name: unexpected message: $err"; fail=1 ;;
  esac
}
mkfifo "$dir/fifo"
expect "a pipe" "snapshot $dir/fifo" 2 "cannot write $dir/fifo: it is not a regular file (a pipe), so it is not replaced"
[ -p "$dir/fifo" ] || { echo "the pipe was replaced"; fail=1; }
ln -s /dev/null "$dir/null"
expect "a device" "snapshot $dir/null" 2 "cannot write $dir/null: it is not a regular file (a device), so it is not replaced"
[ -L "$dir/null" ] || { echo "the link to a device was replaced"; fail=1; }
real=$(cd "$pack" && pwd -P)
before=$(md5sum "$real/pack.json")
expect "the pack's pack.json" "snapshot $pack/pack.json" 2 "it is inside the content pack ($real)"
ln -s "$real/pack.json" "$dir/linked.json"
expect "a link to the pack's pack.json" "snapshot $dir/linked.json" 2 "it is inside the content pack ($real)"
expect "a new file in the pack's folder" "snapshot $pack/fonts/new.png" 2 "it is inside the content pack ($real)"
[ "$(md5sum "$real/pack.json")" = "$before" ] || { echo "the pack's pack.json changed"; fail=1; }
[ ! -e "$real/fonts/new.png" ] || { echo "a file was written into the pack"; fail=1; }
expect "an ordinary file" "snapshot $dir/ok.png" 0 ""
# Output that cannot be written: a full disk and a closed output.
printf 'screen\n' >"$dir/print.script"
err=$("$bin" --content "$pack" "$dir/print.script" 2>&1 >/dev/full)
got=$?
[ "$got" != 0 ] || { echo "stdout on /dev/full: exit 0"; fail=1; }
case "$err" in *"error: the output could not be written"*) ;; *) echo "stdout on /dev/full: $err"; fail=1 ;; esac
err=$("$bin" --content "$pack" "$dir/print.script" 2>&1 >&-)
got=$?
[ "$got" != 0 ] || { echo "stdout closed: exit 0"; fail=1; }
# A line past the cap: refused by its number, with nothing of it echoed.
err=$( { printf 'screen\n'; head -c 5000000 /dev/zero | tr '\0' x; printf '\n'; } |
       timeout 20 "$bin" --content "$pack" 2>&1 >/dev/null)
got=$?
[ "$got" = 2 ] || { echo "a long line: exit $got"; fail=1; }
[ "$err" = "error: line 2: longer than 65536 bytes, so it is not run" ] || { echo "a long line: ${err:0:200}"; fail=1; }
left=$(ls -A "$dir" | grep -c tmp-)
[ "$left" = 0 ] || { echo "temporary files left: $(ls -A "$dir")"; fail=1; }
exit $fail
