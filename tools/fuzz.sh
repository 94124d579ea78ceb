#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds (default 20) on a copy of its
# seed corpus, so the tree never gains files. Fails when a target finds a crash, a hang or a blow-up; the inputs
# that did it are copied to build/<preset>/findings/<target>/, to be kept in tests/fuzz/regressions/<target>/
# once the fault is fixed.
# Environment: FUZZ_PRESET (default "asan": libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer, the build
# that also runs the tests under them; "fuzz-fast" builds the targets whose inputs are dear without
# AddressSanitizer, so they run several times as many inputs, whose findings the replay tests then run under
# it), FUZZ_JOBS (targets run at once, default 1), FUZZ_TARGETS (names to run, default all that the preset
# builds).
# A target's own libFuzzer flags, if it has any, are in tests/fuzz/options/<target>, one to a line.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
jobs="${FUZZ_JOBS:-1}"
export CCACHE_BASEDIR="$PWD"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

preset="${FUZZ_PRESET:-asan}"
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" --target fuzz_targets -j "${BUILD_JOBS:-3}"

build="build/$preset"
work="$build/runs"
findings="$build/findings"
rm -rf "$work"
mkdir -p "$work" "$findings"

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for binary in "$build"/tests/fuzz/fuzz_*; do
    # The build that runs the tests also holds each target's replay test.
    [[ -x "$binary" && "$binary" != *_replay ]] && targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built" >&2
  exit 1
fi

run_target() {
  local name="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -r tests/fuzz/corpus/"$name"/. "$dir/corpus/" 2>/dev/null || true
  if [ -d tests/fuzz/regressions/"$name" ]; then cp -r tests/fuzz/regressions/"$name"/. "$dir/corpus/"; fi
  local options=()
  if [ -f tests/fuzz/options/"$name" ]; then mapfile -t options < <(grep -v '^\s*\(#\|$\)' tests/fuzz/options/"$name"); fi
  local status=0
  "$build/tests/fuzz/fuzz_$name" "$dir/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "${options[@]}" >"$dir/log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$dir/artifacts")" ]; then
    mkdir -p "$findings/$name"
    cp "$dir/artifacts"/* "$findings/$name/" 2>/dev/null || true
    echo "FAIL $name ($preset) after $runs runs (exit $status); inputs in $findings/$name/, log $dir/log"
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written' "$dir/log" | head -10
    return 1
  fi
  echo "ok   $name ($preset): $runs runs in ${seconds}s"
}

failed=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
