#!/usr/bin/env bash
# Installs what is needed, builds everything, and runs a sound file through ChorusStereo.so with vsthost.
#
#   tools/demo.sh [IN.wav] [--out OUT.wav] [--program NUMBER|NAME] [--param NAME=VALUE ...]
#
# Without IN a short test signal is generated (and kept beside the result). The result goes to
# build/demo/chorus.wav unless --out says otherwise; the program and the parameters used are printed.
# Parameter values are normalised, 0 to 1 (see `vsthost info build/release/plugins/ChorusStereo.so`).
set -euo pipefail
cd "$(dirname "$0")/.."

input=()
output=build/demo/chorus.wav
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) output="$2"; shift 2 ;;
    --program|--param|--block|--rate|--log) options+=("$1" "$2"); shift 2 ;;
    -*) echo "demo.sh: unknown option $1" >&2; exit 2 ;;
    *) input=("$1"); shift ;;
  esac
done

tools/setup-debian.sh
export CCACHE_BASEDIR="$PWD"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

mkdir -p "$(dirname "$output")"
build/release/tools/vsthost/vsthost process build/release/plugins/ChorusStereo.so "${input[@]}" "$output" \
  "${options[@]}"
