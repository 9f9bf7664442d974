#!/usr/bin/env bash
# Runs one scenario under valgrind's memory checker and fails on any use of freed or unowned
# memory (what an object deleted inside its own signal leaves behind). Qt is not instrumented
# for the address sanitizer, so valgrind is the tool here; without it the test is skipped (77).
set -euo pipefail
driver=$1
script=$2
if ! command -v valgrind >/dev/null; then
  echo "skipped: valgrind is not installed" >&2
  exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export XDG_CONFIG_HOME=$folder/.config
# Reads of uninitialised bytes in the system's drawing code are not this program's faults.
valgrind -q --error-exitcode=99 --undef-value-errors=no --leak-check=no \
  "$driver" "$folder" "$script" >"$folder.out" 2>"$folder.err" || rc=$?
rc=${rc:-0}
if [ "$rc" -ne 0 ]; then
  grep -A12 '^==[0-9]*== [A-Z]' "$folder.err" >&2 || cat "$folder.err" >&2
  echo "valgrind: exit status $rc" >&2
fi
rm -f "$folder.out" "$folder.err"
exit "$rc"
