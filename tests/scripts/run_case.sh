#!/usr/bin/env bash
# Runs avatar-script on a script and compares its output and exit status.
# usage: run_case.sh AVATAR_SCRIPT SCRIPT EXPECTED_STDOUT EXPECTED_STATUS [EXPECTED_STDERR_PATTERN]
set -u
bin=$1 script=$2 expected=$3 status=$4 errpat=${5:-}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$bin" "$script" >"$out" 2>"$err"
rc=$?
fail=0
if [ "$rc" != "$status" ]; then echo "exit status $rc, expected $status"; fail=1; fi
if ! diff -u "$expected" "$out"; then fail=1; fi
if [ -n "$errpat" ] && ! grep -qE "$errpat" "$err"; then
  echo "standard error does not match /$errpat/:"; cat "$err"; fail=1
fi
exit $fail
