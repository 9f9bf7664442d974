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
# The user's own configuration (the password key among it) stays inside the run's folder.
export XDG_CONFIG_HOME=$folder/.config

# A scenario marked "# needs: unprivileged" tests what file permissions refuse, which root
# ignores: as root it runs as nobody, or is skipped (77) when nobody cannot reach the driver.
run=()
if grep -q '^# needs: unprivileged' "$script" && [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$folder"
  export XDG_RUNTIME_DIR=$folder/.runtime
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$driver" -a -r "$script"; then
    echo "skipped: nobody cannot run $driver" >&2
    exit 77
  fi
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# A scenario marked "# needs: pop3" talks to the private POP3 server of tests/mail, which runs
# only where dovecot is installed; its address prints as POP3SERVER. A protected password line
# differs from save to save and prints as *VLS1*(protected).
pop3=
if grep -q '^# needs: pop3' "$script"; then
  if [ ! -f "${VELASTRIN_TEST_POP3:-}" ]; then
    echo "skipped: no test POP3 server (is dovecot installed?)" >&2
    exit 77
  fi
  pop3=$(cat "$VELASTRIN_TEST_POP3")
fi
# A scenario marked "# needs: no speech engine" runs with the engine's data folder empty, as a
# broken install leaves it; the folder prints as FOLDER.
if grep -q '^# needs: no speech engine' "$script"; then
  mkdir -p "$folder/nospeech/espeak-ng-data"
  export ESPEAK_DATA_PATH=$folder/nospeech
fi
# The program folder differs from run to run and the build's data folder from machine to
# machine: they print as FOLDER and WINDIR.
windir=$(cd "$(dirname "$driver")" && pwd)/windows
"${run[@]}" "$driver" "$folder" "$script" | sed -e "s|$folder|FOLDER|g" -e "s|$windir|WINDIR|g" \
  -e 's|\*VLS1\*[A-Za-z0-9+/=]*|*VLS1*(protected)|g' ${pop3:+-e "s|$pop3|POP3SERVER|g"} >"$actual"
if [ "${UPDATE_SCENARIOS:-}" = 1 ]; then
  cp "$actual" "$expected"
fi
if ! diff -u "$expected" "$actual"; then
  echo "scenario $(basename "$script"): output differs from $(basename "$expected")" >&2
  rm -f "$actual"
  exit 1
fi
rm -f "$actual"
