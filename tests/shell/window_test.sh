#!/usr/bin/env bash
# The real program in a real window: it starts with a temporary data folder,
# the page loads and calls the native side, the window shows something, and
# closing the window ends the process with 0. Run under xvfb-run.
#
#   window_test.sh PROGRAM FIND_WINDOW CLOSE_WINDOW
set -euo pipefail
program=$1
find_window=$2
close_window=$3
work=$(mktemp -d)
# The page's helper processes outlive the program by a moment and may still be
# writing into its cache folder: wait for its process group to empty first.
cleanup() {
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do pgrep -g "$pid" >/dev/null || break; sleep 0.1; done
  rm -rf "$work"
}
trap cleanup EXIT
export GSETTINGS_BACKEND=memory XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 || true; exit 1; }

set -m  # the program starts its own process group, which its helpers join
"$program" unused arguments are ignored >"$work/stdout" 2>"$work/stderr" &
pid=$!
set +m

window=$("$find_window" '^ZEM Photo Editor$' 30) || fail "no window"
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }'; }
read -r width height < <(geometry)
[[ "$width" == 1180 && "$height" == 760 ]] || fail "window opened at ${width}x${height}"

# The page has drawn once the window shows more than one color.
colors=1
for _ in $(seq 150); do
  colors=$(import -window "$window" png:- 2>/dev/null | convert png:- -format '%k' info: 2>/dev/null || echo 1)
  (( colors > 1 )) && break
  sleep 0.2
done
(( colors > 1 )) || fail "the window stayed blank"

# The page's first call reaches the catalogue, which creates the database.
database="$XDG_DATA_HOME/br.com.tidewell.luiaphoto/lu-ia-photo.sqlite3"
for _ in $(seq 300); do [[ -f "$database" ]] && break; sleep 0.1; done
[[ -f "$database" ]] || fail "no database at $database"

# No smaller than its minimum size.
xdotool windowsize "$window" 500 400
sleep 0.5
read -r small_width small_height < <(geometry)
(( small_width >= 980 && small_height >= 680 )) || fail "window shrank to ${small_width}x${small_height}"

"$close_window" "$window"
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end after its window closed"
wait "$pid" || status=$?
[[ "$status" == 0 ]] || fail "exit code $status"
[[ ! -s "$work/stderr" ]] || { echo "standard error was not empty:" >&2; cat "$work/stderr" >&2; }
echo "ok: window ${width}x${height} (at least ${small_width}x${small_height}), $colors colors, database created, exit 0"
