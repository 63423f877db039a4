#!/usr/bin/env bash
# The game on a data folder it cannot save into: a named pipe in place of store.json, a store.json that fails
# with an I/O error, and a second copy on a folder another copy holds. Each run ends normally, says why it does
# not save, and leaves what was there as it was.
# Usage: store_folder.sh FAIRGROUND WORK_DIR
set -u
bin="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work"
fail() { echo "$*" >&2; exit 1; }

# A pipe: start-up must not wait on it (the timeout would end a hung run with 124).
mkdir -p "$work/pipe"
mkfifo "$work/pipe/store.json"
timeout 60 "$bin" --headless --frames 5 --data-dir "$work/pipe" >/dev/null 2>"$work/pipe.err"
rc=$?
[ "$rc" -eq 0 ] || fail "with a pipe as store.json the run ended with $rc: $(cat "$work/pipe.err")"
[ -p "$work/pipe/store.json" ] || fail "the pipe is gone"
grep -q "cannot be read" "$work/pipe.err" || fail "no line says why: $(cat "$work/pipe.err")"

# An I/O error on reading (this process's memory at offset 0): the file stays, nothing is saved.
mkdir -p "$work/ioerror"
ln -s /proc/self/mem "$work/ioerror/store.json"
timeout 60 "$bin" --headless --frames 5 --data-dir "$work/ioerror" >/dev/null 2>"$work/ioerror.err" ||
  fail "with an unreadable store.json the run failed: $(cat "$work/ioerror.err")"
[ -L "$work/ioerror/store.json" ] || fail "the unreadable store.json was replaced or moved"
[ "$(ls "$work/ioerror" | wc -l)" -eq 1 ] || fail "something was written beside it: $(ls "$work/ioerror")"
grep -q "without saving" "$work/ioerror.err" || fail "stderr does not say it runs without saving"

# A second copy: the first run saves the first-run defaults; while the folder is held (flock stands in for the
# first copy, which holds the same lock), another run changes nothing on disk.
mkdir -p "$work/shared"
timeout 60 "$bin" --headless --frames 5 --data-dir "$work/shared" >/dev/null 2>&1 || fail "the first run failed"
before=$(sha256sum <"$work/shared/store.json")
timeout 60 flock "$work/shared" "$bin" --headless --frames 5 --set TotalCoin=999 --data-dir "$work/shared" \
  >/dev/null 2>"$work/second.err"
rc=$?
[ "$rc" -eq 0 ] || fail "the second copy ended with $rc: $(cat "$work/second.err")"
grep -q "another copy" "$work/second.err" || fail "the second copy does not say so: $(cat "$work/second.err")"
[ "$(sha256sum <"$work/shared/store.json")" = "$before" ] || fail "the second copy changed the store"
echo "pipe, unreadable file and second copy: each ran without saving and left the store as it was"
