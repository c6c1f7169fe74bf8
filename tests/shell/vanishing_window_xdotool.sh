#!/usr/bin/env bash
# Stands in for xdotool, named xdotool first on PATH: its first two searches
# die as xdotool does when a window goes away while it reads the window's
# properties; everything else goes to the real xdotool. Counts its searches.
#
#   LUIA_REAL_XDOTOOL   the real program
#   LUIA_SEARCH_COUNT   a file that holds the number of searches so far
set -euo pipefail
if [[ "${1:-}" == search ]]; then
  searches=$(($(cat "$LUIA_SEARCH_COUNT" 2>/dev/null || echo 0) + 1))
  echo "$searches" >"$LUIA_SEARCH_COUNT"
  if ((searches <= 2)); then
    cat >&2 <<'ERROR'
X Error of failed request:  BadWindow (invalid Window parameter)
  Major opcode of failed request:  20 (X_GetProperty)
  Resource id in failed request:  0x200002
  Serial number of failed request:  31
  Current serial number in output stream:  31
ERROR
    exit 1
  fi
fi
exec "$LUIA_REAL_XDOTOOL" "$@"
