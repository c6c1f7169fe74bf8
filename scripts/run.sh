#!/usr/bin/env bash
# Starts the program like a desktop launcher: installs its packages only on a
# machine that lacks them, builds only the program and what it needs (later
# launches rebuild only what of it changed), and, when started through sudo,
# runs the program as the user who called sudo, with that user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# install-deps.sh leaves the hash of itself behind once everything is installed.
if ! sha256sum --status --check .deps-installed 2>/dev/null; then
  bash scripts/install-deps.sh
fi
# Only the program and what it needs; the test command builds the rest.
bash scripts/build.sh lu-ia-photo

program=build/src/app/lu-ia-photo
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  # sudo gave root's home and dropped the session's runtime folder; the program
  # needs the user's, for its data folder, the display and the session bus.
  user_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  user_id=$(id -u "$SUDO_USER")
  session=(HOME="$user_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER")
  if [ -d "/run/user/$user_id" ]; then
    session+=(XDG_RUNTIME_DIR="/run/user/$user_id")
  fi
  # A display cookie only root may read (xvfb-run started through sudo) is
  # handed to the user as a private copy for this run.
  if [ -n "${XAUTHORITY:-}" ] && ! runuser -u "$SUDO_USER" -- test -r "$XAUTHORITY"; then
    cookie=$(mktemp)
    trap 'rm -f "$cookie"' EXIT
    cp "$XAUTHORITY" "$cookie"
    chown "$SUDO_USER" "$cookie"
    session+=(XAUTHORITY="$cookie")
  fi
  runuser -u "$SUDO_USER" -- env "${session[@]}" "$program"
  exit
fi
exec "$program"
