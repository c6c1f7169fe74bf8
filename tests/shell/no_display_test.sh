#!/usr/bin/env bash
# Without a display the window cannot be made: exit code 101 and the
# start-up failure text on standard error.
set -uo pipefail
program=$1
stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY GSETTINGS_BACKEND=memory XDG_DATA_HOME="$(mktemp -d)" "$program" 2>&1 >/dev/null)
status=$?
[[ "$status" == 101 ]] || { echo "FAIL: exit code $status"; exit 1; }
[[ "$stderr" == "Failed to setup app: "* ]] || { echo "FAIL: standard error was: $stderr"; exit 1; }
echo "ok: $stderr"
