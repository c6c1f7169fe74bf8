#!/usr/bin/env bash
# Formats the page's code with Prettier (frontend/, as .prettierrc.json and
# .prettierignore there say) and the C and C++ of src/, config/, tests/, bench/
# and fuzz/ with clang-format-19 (as .clang-format says). With --check it
# changes nothing, names the files that are not formatted and fails if there
# are any.
#
#   format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: format.sh [--check]" >&2; exit 2 ;;
esac

# Called by its version's name: another clang-format formats some lines otherwise.
if ! command -v clang-format-19 >/dev/null 2>&1; then
  echo "clang-format-19 is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
# Prettier comes with the page's packages, which the build installs.
if [ ! -x frontend/node_modules/.bin/prettier ]; then
  bash scripts/build.sh frontend_packages
fi

native=()
while IFS= read -r -d '' file; do native+=("$file"); done < <(
  find src config tests bench fuzz \( -path tests/fixtures -o -path fuzz/corpus \) -prune -o \
    -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ! $check; then
  (cd frontend && node_modules/.bin/prettier --log-level warn --write .)
  printf '%s\0' "${native[@]}" | xargs -0 -n 32 -P 4 clang-format-19 -i
  exit 0
fi

failed=false
(cd frontend && node_modules/.bin/prettier --log-level warn --check .) 2>&1 |
  sed 's#^\[warn\] \([^ ]*\)$#[warn] frontend/\1#' || failed=true
# A batch names its files in one short write, so that parallel batches do not mix lines.
unformatted=$(printf '%s\0' "${native[@]}" |
  xargs -0 -n 32 -P 4 sh -c 'clang-format-19 --dry-run "$@" 2>&1 |
    sed -n "s/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p" | sort -u' _ | sort)
if [ -n "$unformatted" ]; then
  sed 's/^/[warn] /' <<<"$unformatted"
  failed=true
fi
if $failed; then
  echo "format check failed: run bash scripts/format.sh to format the files above"
  exit 1
fi
echo "format check: the page's code and the native code are formatted"
