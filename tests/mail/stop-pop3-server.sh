#!/usr/bin/env bash
# Stops the POP3 server that start-pop3-server.sh started, by its pid, and removes its folder.
set -euo pipefail
state=$1
[ -f "$state/pid" ] || exit 0
pid=$(cat "$state/pid")
if kill "$pid" 2>/dev/null; then
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
fi
folder=$(cat "$state/folder" 2>/dev/null || true)
case "$folder" in
  /tmp/velastrin-pop3.*) rm -rf "$folder" ;;
esac
rm -rf "$state"
