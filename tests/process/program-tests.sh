#!/usr/bin/env bash
# Runs the real program as a user does: ended by SIGTERM, started twice over the same files, on a
# desktop with and without a notification area, and installed and run by an ordinary user who
# adds a task at the keyboard.
# usage: program-tests.sh CASE VELASTRIN BUILD_DIR
# Every wait is for an event (a file appearing, a process ending, a window mapped), bounded so a
# fault fails the test instead of hanging it. Exit 77 skips a case whose tools are missing.
set -euo pipefail
case_name=$1
program=$2
build=$3

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  # Only the children still running: a pid already reaped may belong to someone else by now.
  local p
  for p in $(jobs -p); do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && grep -v 'does not support' "$work/log" >&2; exit 1; }
skip() { echo "skipped: $*" >&2; exit 77; }

# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false when the time is up.
wait_for() {
  local bound=$1; shift
  local end=$((SECONDS + bound))
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.05
  done
}
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
# The program's exit status, once it has ended (it is a child of this shell).
status_of() { local rc=0; wait "$1" || rc=$?; echo "$rc"; }

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data

# A program folder of its own: a copy of the program (its libraries are linked in; the browser
# module it loads for a page is not needed, as no case here shows one).
folder=$work/program
mkdir "$folder"
cp "$program" "$folder/velastrin"
task=$'Llamar a Luis\r\n05/01/06\r\n10:00\r\n \r\n \r\nE\r\n------------------------\r\n'
account=$'Casa\r\n127.0.0.1:1\r\nyo\r\nclave-en-claro\r\n'

start() { # start LOG: runs the copy in the background; its pid in $started
  "$folder/velastrin" >"$1" 2>&1 &
  started=$!
}
socket_up() { compgen -G "$XDG_RUNTIME_DIR/velastrin-*.socket" >/dev/null; }

# The saved files are whole: every section of the settings up to the last key, the account with
# its password protected, the stored task unchanged.
check_files() {
  local ini=$folder/velastrin.ini
  [ -f "$ini" ] || fail "no settings file"
  for s in General Correo Personal Agenda Voz Aspecto WWW; do
    grep -q "^\[$s\]" "$ini" || fail "settings without [$s]"
  done
  [ "$(tail -c 21 "$ini" | od -An -c | tr -s ' ')" = "$(printf 'Lecturautomatica=No\r\n' | od -An -c | tr -s ' ')" ] || fail "settings file cut short"
  [ "$(sed -n 1p "$folder/cuentas.cfg")" = $'Casa\r' ] || fail "accounts file lost its account"
  grep -q '^\*VLS1\*' "$folder/cuentas.cfg" || fail "password not protected"
  grep -q '^Llamar a Luis' "$folder/velastrin.dat" || fail "the task was lost"
}

start_display() { # its pid in $display_pid
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp >/dev/null 2>&1 &
  display_pid=$!
  exec 3>&-
  wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$work/display")
}
caption='Velastrin Version 1.4E Oskel Velasco'
viewable() { xwininfo -name "$caption" 2>/dev/null | grep -q 'IsViewable'; }

case $case_name in
sigterm)
  # SIGTERM: the files are written first, "Ahora cierra" closes by itself, the program is gone
  # within 7 s. A second run: a further SIGTERM while the box is up ends it at once.
  export QT_QPA_PLATFORM=offscreen
  printf '%s' "$task" >"$folder/velastrin.dat"
  printf '%s' "$account" >"$folder/cuentas.cfg"
  start "$work/log"
  wait_for 60 socket_up || fail "the program did not start"
  kill -TERM "$started"
  wait_for 7 gone "$started" || fail "still running 7 s after SIGTERM"
  [ "$(status_of "$started")" = 0 ] || fail "exit status not 0"
  check_files

  rm "$folder/velastrin.ini"
  start "$work/log"
  wait_for 60 socket_up || fail "the program did not start again"
  kill -TERM "$started"
  wait_for 30 test -f "$folder/velastrin.ini" || fail "SIGTERM saved nothing"
  kill -TERM "$started"
  # Well within the 5 s the box would wait by itself.
  wait_for 4 gone "$started" || fail "a second SIGTERM did not end the program at once"
  check_files
  ;;
desktop)
  # Under X: with no notification area the window shows at start, and a logout that takes the
  # display away while "Ahora cierra" is up loses nothing. With a notification area (trayer)
  # the program starts in the tray, and a second start for the same folder brings the window of
  # the first forward and ends, leaving one assistant.
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  command -v xwininfo >/dev/null || skip "xwininfo (x11-utils) is not installed"
  command -v trayer >/dev/null || skip "trayer is not installed"
  unset QT_QPA_PLATFORM
  printf '%s' "$task" >"$folder/velastrin.dat"
  printf '%s' "$account" >"$folder/cuentas.cfg"

  start_display
  start "$work/log"
  wait_for 60 socket_up || fail "the program did not start"
  wait_for 30 viewable || fail "no tray, yet the window is not shown"
  kill -TERM "$started"
  wait_for 30 test -f "$folder/velastrin.ini" || fail "SIGTERM saved nothing"
  kill -TERM "$display_pid"
  wait_for 30 gone "$started" || fail "the program outlived its display"
  check_files
  rm -f "$XDG_RUNTIME_DIR"/velastrin-*

  start_display
  trayer >/dev/null 2>&1 &
  wait_for 30 sh -c 'xwininfo -root -tree | grep -q "\"trayer\""' || fail "trayer did not start"
  start "$work/log"
  first=$started
  wait_for 60 socket_up || fail "the program did not start with a tray"
  viewable && fail "with a tray, the window shows at start"
  start "$work/log2"
  second=$started
  wait_for 30 gone "$second" || fail "the second start did not end"
  [ "$(status_of "$second")" = 0 ] || fail "the second start ended with an error"
  alive "$first" || fail "the first assistant ended"
  wait_for 30 viewable || fail "the first assistant's window did not come forward"
  [ "$(xwininfo -root -tree | grep -c "\"$caption\"")" = 1 ] || fail "more than one main window"
  kill -TERM "$first"; kill -TERM "$first"
  wait_for 30 gone "$first" || fail "the program did not end"
  check_files
  ;;
installed)
  # Installed by the project's rule, run by an ordinary user on a desktop without a notification
  # area: bin/ cannot be written, so the files go to that user's data folder, made at first
  # start. The user adds a task by the keyboard, as at the real window, and ends the program.
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  command -v xwininfo >/dev/null && command -v xprop >/dev/null || skip "x11-utils is not installed"
  command -v xdotool >/dev/null || skip "xdotool is not installed"
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  # The web engine comes in a module loaded when a page is first shown: the program links none
  # of it, and the module is installed where the program looks for it.
  ldd "$prefix/bin/velastrin" | grep -qi webengine && fail "the program links the web engine"
  [ -n "$(find "$prefix" -path "*/velastrin/libvelastrin_webengine.so")" ] || fail "the browser module is not installed"
  home=$work/home
  mkdir -m 700 "$home"
  run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody: "$home"
    setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$prefix/bin/velastrin" \
      || skip "nobody cannot run the installed program"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    chmod a-w "$prefix/bin"
    [ -w "$prefix/bin" ] && skip "this user can write the installed bin folder"
  fi
  start_display
  runtime=$home/runtime
  "${run[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
    sh -c 'mkdir -m 700 "$XDG_RUNTIME_DIR" && exec "$0"' "$prefix/bin/velastrin" >"$work/log" 2>&1 &
  started=$!
  data=$home/.local/share/velastrin
  wait_for 60 test -f "$data/velastrin.dat" || fail "no task file in the user's data folder"
  wait_for 60 sh -c 'ls "$0"/velastrin-*.socket >/dev/null 2>&1' "$runtime" || fail "the program did not start"
  # No notification area here: the main window shows at start.
  wait_for 60 viewable || fail "the main window did not show"
  window=$(xdotool search --onlyvisible --name "^$caption\$" | head -n 1)
  [ -n "$window" ] || fail "xdotool does not find the main window"
  # No window manager gives the focus: the test gives it, as a click on the window would.
  focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
  xdotool windowfocus "$window"
  wait_for 30 focused || fail "the main window did not take the focus"
  # Alt+N is "&Nueva Tarea", which leaves the focus in the description; Alt+O is "&OK". Qt
  # stamps the window's _NET_WM_USER_TIME as it takes each key press: that shows the shortcut
  # reached the program. The button then clicks itself on a 100 ms timer; keys typed before
  # that would land in the field that had the focus, hence the margin after the key was taken.
  user_time() { xprop -id "$window" _NET_WM_USER_TIME 2>/dev/null | sed -n 's/.* = //p'; }
  taken() { [ "$(user_time)" != "$1" ]; }
  description='Regar las plantas'
  was=$(user_time)
  xdotool key --clearmodifiers alt+n
  wait_for 30 taken "$was" || fail "the program did not take Alt+N"
  sleep 2
  xdotool type --delay 20 "$description"
  xdotool key --clearmodifiers alt+o
  stored() { grep -q "^$description"$'\r'"\$" "$data/velastrin.dat"; }
  wait_for 60 stored || fail "the typed task is not in the user's task file (it holds: $(od -c "$data/velastrin.dat" | head -n 5))"
  kill -TERM "$started"
  wait_for 30 gone "$started" || fail "the installed program did not end"
  [ "$(status_of "$started")" = 0 ] || fail "exit status not 0"
  for f in velastrin.ini cuentas.cfg velastrin.dat; do
    [ -f "$data/$f" ] || fail "$f is not in the user's data folder"
  done
  stored || fail "the task was lost at the end"
  grep -q "^FichDatos=$data/velastrin.dat" "$data/velastrin.ini" || fail "the settings name another task file"
  [ "$(ls "$prefix/bin")" = velastrin ] || fail "files were written beside the installed program"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok: $case_name"
