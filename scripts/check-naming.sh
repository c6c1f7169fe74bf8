#!/usr/bin/env bash
# Fails when a name in src/ breaks the style that .clang-tidy sets out.
# Needs build/compile_commands.json (scripts/build.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
# The compile commands are GCC's; clang-tidy refuses the options only GCC knows.
sed 's/ -fno-thread-jumps//g' build/compile_commands.json > "$commands/compile_commands.json"
run-clang-tidy-19 -quiet -p "$commands" -j"$(nproc)" "$PWD/src/" > "$commands/report.txt" 2>&1 || {
  grep -E 'error:' "$commands/report.txt" | sort -u
  echo "naming check failed: the names above break .clang-tidy's style"
  exit 1
}
echo "naming check: every name in src/ follows .clang-tidy's style"
