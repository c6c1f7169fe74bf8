#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need
# (the build itself installs the front end's npm packages from its lock file).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  libsqlite3-dev nlohmann-json3-dev libargon2-dev libicu-dev \
  libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev libwebp-dev libstb-dev libvips-dev \
  libbrotli-dev brotli \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libgtk-3-dev libwebkit2gtk-4.1-dev \
  xvfb xauth xdotool x11-utils libxtst-dev imagemagick \
  chromium \
  clang-19 libclang-rt-19-dev clang-tidy-19 clang-format-19
# The machine image brings Node.js 20 with npm; Debian's packages only where it does not.
if ! command -v npm >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends nodejs npm
fi
# Lets run.sh skip all of this on later launches, until this script changes.
sha256sum scripts/install-deps.sh > .deps-installed
