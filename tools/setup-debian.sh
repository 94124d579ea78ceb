#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: prints nothing and touches nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git file
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # framework dependencies
  libtinyxml-dev libxerces-c-dev libantlr3c-dev antlr3
  libsndfile1-dev
  libcairo2-dev libpango1.0-dev libpixman-1-dev libpng-dev libfontconfig-dev
  libx11-dev libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core
  # third-party VST 2.4 plug-ins the host is checked against
  lsp-plugins-vst dpf-plugins-vst
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
