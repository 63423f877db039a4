#!/usr/bin/env bash
# The smoke run of every game and scene class (tests/game/smoke), longer than the test suite's: more seeds and
# more frames per case, in the sanitizer build (dev preset). A failing case prints its seed and the runner
# script that replays its input (kept in build/dev/smoke/).
#
#   tools/soak.sh [--seeds N] [--frames F] [--first-seed S] [--filter GTEST_PATTERN] [--jobs J]
#
# Defaults: 20 seeds of 20000 frames per case from seed 1, every case, 6 cases at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=20
frames=20000
first=1
filter='*'
jobs=6
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --first-seed) first="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "soak: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done
for n in "$seeds" "$frames" "$first" "$jobs"; do
  case "$n" in ''|*[!0-9]*) echo "soak: options take whole numbers, got '$n'" >&2; exit 2 ;; esac
done

cmake --build --preset dev --target test_game_smoke >/dev/null
binary=build/dev/tests/game/test_game_smoke
mapfile -t cases < <("$binary" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
if [ ${#cases[@]} -eq 0 ]; then
  echo "soak: no smoke case matches '$filter'" >&2
  exit 2
fi
echo "soak: ${#cases[@]} cases, $seeds seeds of $frames frames each from seed $first"
mkdir -p build/dev/soak
export FG_SMOKE_SEEDS="$seeds" FG_SMOKE_FRAMES="$frames" FG_SMOKE_SEED="$first"
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} sh -c \
  '"$0" --gtest_filter="$1" >"build/dev/soak/$(echo "$1" | tr "/" "_").log" 2>&1 || echo "$1"' \
  "$binary" {} >build/dev/soak/failed.txt
if [ -s build/dev/soak/failed.txt ]; then
  while read -r c; do
    log="build/dev/soak/$(echo "$c" | tr '/' '_').log"
    echo "soak: $c FAILED; the last lines of $log:" >&2
    grep -E '^smoke: ' "$log" | tail -n 1 >&2 || true
    tail -n 30 "$log" >&2
  done <build/dev/soak/failed.txt
  exit 1
fi
echo "soak: every case held"
