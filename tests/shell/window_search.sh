# Sourced by the window scripts: the one way they look for a window.
#
#   find_window NAME_PATTERN SECONDS   prints the id of the first window whose
#                                      name matches (a regular expression)
#
# xdotool reads every window's properties while it searches, and dies with an
# X error (BadWindow) when one goes away meanwhile, as the page's helper
# windows do while the program starts; so the search is tried again until
# the deadline, not given up at the first error.
find_window() {
  local pattern=$1 deadline=$((SECONDS + $2)) found
  while ((SECONDS < deadline)); do
    if found=$(xdotool search --name "$pattern" 2>/dev/null) && [[ -n "$found" ]]; then
      echo "${found%%$'\n'*}"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
