#!/usr/bin/env bash
# Installs the chorus plug-ins for the current user: builds the release preset's two libraries (stripped,
# their debug information stays in the build as "<library>.debug") and puts them with their data folders
# into FOLDER, ~/.vst when none is given. Any earlier installation there is replaced file by file.
#
#   tools/install.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-$HOME/.vst}
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release > /dev/null
fi
cmake --build --preset release --target ChorusStereo ChorusMono
mkdir -p "$folder"
cmake --install build/release --component plugins --prefix "$folder"
echo "Installed into $folder:"
ls -1 "$folder" | grep -E '^Chorus(Stereo|Mono)' | sed 's/^/  /'
