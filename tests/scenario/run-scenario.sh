#!/usr/bin/env bash
# Runs one scenario in a fresh program folder and compares what it printed with the expected
# output beside it (NAME.scn -> NAME.out).
set -euo pipefail
driver=$1
script=$2
expected=${script%.scn}.out
folder=$(mktemp -d)
trap 'chmod -R u+w "$folder" 2>/dev/null; rm -rf "$folder"' EXIT
actual=$folder.out
# The program folder differs from run to run: it prints as FOLDER.
"$driver" "$folder" "$script" | sed "s|$folder|FOLDER|g" >"$actual"
if ! diff -u "$expected" "$actual"; then
  echo "scenario $(basename "$script"): output differs from $(basename "$expected")" >&2
  rm -f "$actual"
  exit 1
fi
rm -f "$actual"
