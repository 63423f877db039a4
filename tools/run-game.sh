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
  exec "$bin" --data-dir "$data" "$@"
fi
echo "No display found: running a short headless demo (see --help for the window and the options)."
exec "$bin" --headless --frames 600 --data-dir "$data" --stats --dump "$data/demo-state.json" "$@"
