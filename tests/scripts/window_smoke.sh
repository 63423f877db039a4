#!/usr/bin/env bash
# The window runner: without a display it refuses with a pointer to --headless; under a virtual X display
# (xvfb-run) it opens, runs a fixed number of frames and leaves its dump. Skipped (77) without xvfb-run.
# Usage: window_smoke.sh FAIRGROUND WORK_DIR
set -u
bin="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 5 --data-dir "$work/none" 2>&1)
rc=$?
if [ "$rc" -ne 3 ] || ! grep -q -- "--headless" <<<"$out"; then
  echo "without a display: expected exit 3 and a pointer to --headless, got $rc: $out" >&2
  exit 1
fi

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed: skipping the window run"
  exit 77
fi
# No sound device is needed; SDL's dummy audio keeps ALSA quiet.
if ! SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --frames 30 --frame-size 1280x720 \
    --data-dir "$work/data" --dump "$work/out.json" >"$work/log.txt" 2>&1; then
  echo "the window run failed:" >&2
  tail -n 30 "$work/log.txt" >&2
  exit 1
fi
grep -q '"frame": 30,' "$work/out.json" || { echo "the window run did not step 30 frames" >&2; exit 1; }
grep -q '"DemoLayer"' "$work/out.json" || { echo "the window run shows no demo scene" >&2; exit 1; }
echo "window opened and ran 30 frames"
