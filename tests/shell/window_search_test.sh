#!/usr/bin/env bash
# The scripts' window search finds a window although its first searches die
# of a window that went away (a stand-in xdotool fails twice). Run under xvfb-run.
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
cleanup() {
  kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

xmessage -title 'Janela que fica' 'ok' 2>/dev/null &
pid=$!
export LUIA_REAL_XDOTOOL LUIA_SEARCH_COUNT="$work/searches"
LUIA_REAL_XDOTOOL=$(command -v xdotool)
mkdir "$work/bin"
ln -s "$(realpath "$here/vanishing_window_xdotool.sh")" "$work/bin/xdotool"
PATH="$work/bin:$PATH"

source "$here/window_search.sh"
window=$(find_window '^Janela que fica$' 20) || fail "no window after $(cat "$LUIA_SEARCH_COUNT") searches"
[[ "$("$LUIA_REAL_XDOTOOL" getwindowname "$window")" == 'Janela que fica' ]] || fail "found window $window, not the one asked for"
searches=$(cat "$LUIA_SEARCH_COUNT")
((searches >= 3)) || fail "only $searches searches: the stand-in did not fail first"
echo "ok: window $window found after $searches searches"
