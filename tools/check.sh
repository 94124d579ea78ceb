#!/usr/bin/env bash
# Installs what is needed, then builds and tests three times: an optimised build of the plug-ins, their tools and
# the suites that load the built plug-ins (preset "optimised": every window manager's variant of the display
# tests, both plug-ins), one under AddressSanitizer + UndefinedBehaviorSanitizer (clang) running every suite,
# after which every fuzz target runs for 20 seconds on that build's libFuzzer binaries (tools/fuzz.sh), and one
# under ThreadSanitizer running the suites that use real threads (label "threads"). The display tests that are
# run once per window manager or once per plug-in run each variant under one sanitizer (sanitizer_split below):
# every test still runs under AddressSanitizer and every threaded one under ThreadSanitizer, with one plug-in and
# some of the window managers each. Fails on the first failure. Each stage prints its start, in minutes since the
# run began.
# Each build after the first runs beside the stages before it: the AddressSanitizer build beside the optimised
# tests, the ThreadSanitizer build beside the AddressSanitizer tests and the fuzzers.
# ORVIK_PRUNE_BUILDS=1 (set by CI) removes each build folder once its stage and the build beside it have
# passed, so that a run needs the disk of two builds at most (the optimised and the AddressSanitizer one while
# the optimised tests run) beside the compiler cache: a machine with a few gigabytes free must not fail sound
# work.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"
# The compiler's own list of headers (the depfile Ninja asks for) stands in for a second preprocessor pass on
# every miss: a fifth of a build from an empty cache.
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
jobs=$(nproc)
stage() {
  echo "=== $1 (after $((SECONDS / 60)) min)"
}
ctest_log=$(mktemp)
beside=""
beside_preset=""
cleanup() {
  stop_beside || true
  rm -f "$ctest_log"
}
trap cleanup EXIT
done_with() {
  if [ "${ORVIK_PRUNE_BUILDS:-0}" = 1 ]; then rm -rf "build/$1"; fi
}
# The targets a preset builds: under ThreadSanitizer, only the suites that use real threads.
build_targets() {
  if [ "$1" = tsan ]; then echo --target threaded_tests; fi
}
build() {
  cmake --preset "$1" >/dev/null
  # shellcheck disable=SC2046 # the targets are words of their own
  cmake --build --preset "$1" -j "$jobs" $(build_targets "$1")
}

# A build beside a stage of tests runs ten steps below the run's own priority (a runner that already runs it low
# may only go lower), so that the tests keep the cores they ask for and the build takes those they leave idle (a
# test stage ends on a few long entries, and many tests wait on a display or a timer). It runs in a session of
# its own, so that all of it can be stopped and waited for (stop_beside). Where the kernel schedules each session
# as a group (autogroup), a process's priority counts only against the others of its session: the session's own
# is set ten steps below the run's too, or the build would take as much as every test of the stage together.
# A failing stage stops it (cleanup). Its output is dropped: the build that finishes it in the foreground
# (beside_join) shows any failed compile's error again.
beside_start() {
  beside_preset=$1
  local level=0
  read -r _ _ level </proc/self/autogroup 2>/dev/null || true
  # shellcheck disable=SC2016,SC2046 # expanded by the inner shell; the targets are words of their own
  setsid nice -n 10 bash -c '
    echo "$(($1 + 10 < 19 ? $1 + 10 : 19))" >/proc/self/autogroup 2>/dev/null || true
    cmake --preset "$2" >/dev/null && exec cmake --build --preset "$2" "${@:3}"' \
    beside "$level" "$1" -j "$jobs" $(build_targets "$1") >/dev/null 2>&1 &
  beside=$!
}
# Stops the build beside and waits until every process of its session has ended. A compiler stopped in the middle
# of a file deletes its output as it ends, which must not come after the build in the foreground wrote that file
# anew (seen: an archive step that found an object file gone). Zombies left to a parent that never reaps them do
# not count; one that does not end on being asked is killed after ten seconds.
stop_beside() {
  if [ -z "$beside" ]; then return 0; fi
  pkill -TERM -s "$beside" 2>/dev/null || true
  local tick=0
  # shellcheck disable=SC2009 # pgrep cannot leave out zombies
  while ps -s "$beside" -o stat= 2>/dev/null | grep -qv '^Z'; do
    tick=$((tick + 1))
    if [ "$tick" = 100 ]; then pkill -KILL -s "$beside" 2>/dev/null || true; fi
    sleep 0.1
  done
  wait "$beside" 2>/dev/null || true
  beside=""
}
# Once the stage is over, the rest of the build runs at the run's own priority. Left at the lower one it would
# crawl beside whatever else the machine runs (seen on two cores beside other work: a quarter of a core per
# compile, for minutes), and no unprivileged process may take a priority back. So the build beside stops, keeping
# what it compiled, and the rest is built in the foreground, which shows a failed compile's error again.
beside_join() {
  stop_beside
  build "$beside_preset"
}
# The display tests' variants that a sanitizer pass leaves to the other one. A test run once per window manager
# or per plug-in runs every variant in the optimised pass; under the sanitizers, AddressSanitizer takes the
# stereo plug-in's variants and those with openbox (or none), ThreadSanitizer the mono plug-in's and those with
# fluxbox and xfwm4 (or none). The window manager changes the order of the server's events, not the library's
# code paths, and both plug-ins are one tree: each path still runs under both sanitizers.
sanitizer_split() {
  case "$1" in
    asan) echo 'Fluxbox|Xfwm4|ChorusMono' ;;
    tsan) echo 'Openbox|UnderAWindowManager|ChorusStereo' ;;
  esac
}
run_tests() {
  # Under the sanitizers each cycle of the editor stress test costs many times as much: there it runs a fifth
  # of its cycles (the optimised pass runs them all, as does ctest without ORVIK_EDITOR_STRESS_CYCLES).
  local run=() filter=()
  if [ "$1" != optimised ]; then
    run=(env ORVIK_EDITOR_STRESS_CYCLES="${ORVIK_EDITOR_STRESS_CYCLES:-100}")
    filter=(-E "$(sanitizer_split "$1")")
  fi
  # The tests of real windows start a virtual display of their own each (tools/own-display.sh); every other
  # test keeps its windows in memory, so the run needs no display.
  # The run keeps ctest's own timings and names the longest entries, so that a stage's long pole shows.
  "${run[@]}" ctest --preset "$1" -j "$jobs" "${filter[@]}" | tee "$ctest_log"
  # The last filter reads to the end: one that stops early (head) leaves sort writing into a closed pipe,
  # which pipefail takes for a failed stage.
  echo "Longest $1 entries (seconds):"
  grep -E ' Test +#[0-9]+: ' "$ctest_log" |
    awk '{ for (i = 1; i <= NF; i++) if ($i == "sec") print $(i - 1), $4 }' | sort -rn | awk 'NR <= 5'
}

stage "optimised build"
build optimised
stage "optimised tests, beside the asan build"
beside_start asan
run_tests optimised
stage "asan build, the rest"
beside_join
done_with optimised

stage "asan tests, beside the tsan build"
beside_start tsan
run_tests asan
stage "fuzz, beside the tsan build"
# A fuzzer runs for its time whatever share of a core it gets, so the cores it leaves go to the build.
# Each fuzzer runs on one core; a few at once, each within its own memory limit.
BUILD_JOBS="$jobs" FUZZ_JOBS="${FUZZ_JOBS:-$(( jobs < 6 ? jobs : 6 ))}" tools/fuzz.sh 20
stage "tsan build, the rest"
beside_join
done_with asan

stage "tsan tests"
run_tests tsan
done_with tsan
stage "done"
