#!/usr/bin/env bash
# Installs what is needed and builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh
export CCACHE_BASEDIR="$PWD"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
