#!/usr/bin/env bash
# Installs, builds and runs every check and test: layers, naming, formatting and the
# page's lint, native (CTest), the fuzz targets, front-end unit tests and the
# browser and window end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/check-layers.sh
bash scripts/check-naming.sh
# The page's code and the native code as scripts/format.sh leaves them.
bash scripts/format.sh --check
(cd build && ctest --output-on-failure -j"$(nproc)")
# Every fuzz target, 30 s each on its seed corpus (all at once, in build-fuzz/).
bash scripts/fuzz.sh 30
(cd frontend && npm run typecheck && npm run lint && npm test)
# The browser end-to-end tests drive the page through build/tests/host/luia_test_host;
# two browsers at a time, since each runs whole user flows against a time limit.
(cd frontend && node --test --test-concurrency=2 e2e/)
