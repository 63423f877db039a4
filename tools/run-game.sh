#!/usr/bin/env bash
# Installs what is missing, builds the game, and runs it: in a window when a display is there, else a short
# headless demo that prints a summary.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target fairground
bin=build/release/tools/fairground
data="${FAIRGROUND_DATA:-$HOME/.local/share/fairground}"
mkdir -p "$data"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Exit status 3: the display named in the environment cannot be opened; fall back to the headless demo.
  rc=0
  "$bin" --data-dir "$data" "$@" || rc=$?
  if [ "$rc" -ne 3 ]; then exit "$rc"; fi
fi
echo "No display found: running the game headless for 4000 frames (the loading bar, then the main menu); see --help."
exec "$bin" --headless --frames 4000 --data-dir "$data" --stats --dump "$data/demo-state.json" "$@"
