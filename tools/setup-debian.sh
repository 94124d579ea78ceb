#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: prints nothing and touches nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git file
  # the check stops a build it started beside the fuzzers when a stage fails (pgrep)
  procps
  # tests and benchmarks (gdb: the release check reads the plug-ins' symbols through their debug links)
  libgtest-dev libgmock-dev libbenchmark-dev gdb
  # fuzzing (tools/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang-14 libclang-rt-14-dev llvm-14
  # the sanitizer builds link with LLVM's linker, for speed (ld.lld for g++, clang's own for clang)
  lld lld-14
  # framework dependencies
  libtinyxml-dev libxerces-c-dev libantlr3c-dev antlr3
  libsndfile1-dev
  libcairo2-dev libpango1.0-dev libpixman-1-dev libpng-dev libfontconfig-dev
  libx11-dev libxtst-dev libxi-dev libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core
  # window managers for the host tests whose case needs one (stacking, focus, frames); xfwm4 takes its
  # settings over a message bus, which the tests start for it
  openbox fluxbox xfwm4 dbus-daemon
  # a decimal-comma locale, to show numbers stay classic whatever the host's locale
  locales
  # third-party VST 2.4 plug-ins the host is checked against
  lsp-plugins-vst dpf-plugins-vst
)

# Number formatting tests run under this locale when it exists.
test_locale=de_DE.UTF-8
have_locale() { locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! have_locale; then
  "${sudo[@]}" localedef -i de_DE -f UTF-8 "$test_locale"
fi
