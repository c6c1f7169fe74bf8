#!/usr/bin/env bash
# Configures build/ when it is not yet, then builds the targets named as
# arguments with what they need (the front end included), or every target
# (tests, benchmarks and the test host too) when none is named.
#
#   build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
if [ "$#" -gt 0 ]; then targets=(--target "$@"); fi
cmake --build build -j"$(nproc)" "${targets[@]}"
