#!/usr/bin/env bash
# Installs what is missing, builds with ASan+UBSan and warnings as errors, and runs the whole test suite
# (unit tests, scripted runs of the game binary, and short bounded fuzz runs).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
tools/check-format.sh
jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
if [ -x tools/run-fuzz.sh ]; then tools/run-fuzz.sh; fi
