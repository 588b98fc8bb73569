#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a few seconds on its seed corpus.
# A crash, leak or sanitizer report fails the run, and so does a single
# allocation over 256 MiB: no input of a few kilobytes may ask for that much.
set -euo pipefail
build=$1
seconds=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10 \
       -artifact_prefix="$build/$name-" "$work" > "$build/$name.log" 2>&1; then
    echo "$name: $(grep -Eo '#[0-9]+[[:space:]]*DONE.*' "$build/$name.log" | tail -n 1)"
  else
    echo "$name: FAILED, see $build/$name.log"; tail -n 30 "$build/$name.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
