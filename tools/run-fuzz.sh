#!/usr/bin/env bash
# Builds the libFuzzer targets with the `fuzz` preset (clang) and gives each one a short bounded run, starting
# from its seed inputs in tests/fuzz/corpus/<target>/. Exits non-zero when a target crashes; the input that
# crashed it is kept in build/fuzz/findings/<target>/ and its output in build/fuzz/<target>.log.
# FG_FUZZ_RUNS and FG_FUZZ_SECONDS change the bounds (defaults: 20000 runs, at most 30 s per target).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${FG_FUZZ_RUNS:-20000}"
seconds="${FG_FUZZ_SECONDS:-30}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets

status=0
shopt -s nullglob
targets=(build/fuzz/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets were built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"     # grows between runs, never inside the source tree
  findings="build/fuzz/findings/$name"
  log="build/fuzz/$name.log"
  mkdir -p "$corpus" "$findings"
  seeds=()
  if [ -d "tests/fuzz/corpus/$name" ]; then seeds=("tests/fuzz/corpus/$name"); fi
  echo "run-fuzz: $name ($runs runs, at most ${seconds}s)"
  if ! "$target" -runs="$runs" -max_total_time="$seconds" -artifact_prefix="$findings/" \
      "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "run-fuzz: $name FAILED; the last lines of $log:" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
