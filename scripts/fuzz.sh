#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz/ and runs each one, all
# at once, for SECONDS (default 30) on a copy of its seed corpus (fuzz/corpus/NAME,
# and the files of the fixture folders listed in fuzz/NAME.seeds). Any crash,
# leak, sanitizer report or broken property fails the script; the inputs
# that caused it stay in build-fuzz/findings/NAME.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang-19 CXX=clang++-19 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUIA_FUZZ=ON \
  -DLUIA_BUILD_SHELL=OFF -DLUIA_BUILD_TESTS=OFF -DLUIA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"

names=() pids=()
for source in fuzz/*_fuzz.cpp; do
  name="$(basename "$source" _fuzz.cpp)"
  names+=("$name")
  work="build-fuzz/corpus/$name" findings="build-fuzz/findings/$name"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp -r "fuzz/corpus/$name/." "$work/"
  if [[ -f "fuzz/$name.seeds" ]]; then
    while read -r folder; do cp "$folder"/* "$work/"; done <"fuzz/$name.seeds"
  fi
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  [[ -f "fuzz/$name.dict" ]] && options+=(-dict="fuzz/$name.dict")
  "build-fuzz/fuzz/${name}_fuzz" "${options[@]}" "$work" >"build-fuzz/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for k in "${!names[@]}"; do
  if wait "${pids[$k]}"; then
    echo "fuzz ${names[$k]}: $(grep -h 'stat::number_of_executed_units' "build-fuzz/${names[$k]}.log" | awk '{print $2}') runs, no crash"
  else
    echo "fuzz ${names[$k]}: FAILED, see build-fuzz/${names[$k]}.log and build-fuzz/findings/${names[$k]}" >&2
    tail -n 40 "build-fuzz/${names[$k]}.log" >&2
    failed=1
  fi
done
exit "$failed"
