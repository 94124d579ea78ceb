#!/usr/bin/env bash
# Checks what a user gets from the installation: it installs the build's "plugins" component into a
# temporary folder, then checks that each installed library carries no debug information, exports only
# VSTPluginMain and has its data folder beside it, and that the build's own library still gives a debugger
# its symbols and lines through its debug link.
#
#   tools/check-release.sh BUILD_DIR LIBRARY...     (LIBRARY: a plug-in library of the build)
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR LIBRARY..." >&2
  exit 2
fi
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

if ! cmake --install "$build" --component plugins --prefix "$work/vst" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install of the plugins component failed"
  exit 1
fi

for built in "$@"; do
  file=$(basename "$built")
  name=${file%.so}
  installed="$work/vst/$file"
  echo "== $name"
  if [ ! -f "$installed" ]; then
    fail "$file was not installed"
    continue
  fi
  for data in Skins/default.xml manual.pdf Model Presets; do
    [ -e "$work/vst/$name data/$data" ] || fail "the installed data folder lacks $data"
  done

  debug_sections=$(readelf -S --wide "$installed" | grep -Eo '\.(z?debug_[a-z_.]+|symtab)' | sort -u | tr '\n' ' ')
  [ -z "$debug_sections" ] || fail "the installed $file still has $debug_sections"
  exported=$(nm -D --defined-only "$installed" | awk '{print $NF}' | tr '\n' ' ')
  [ "$exported" = "VSTPluginMain " ] || fail "the installed $file exports: $exported"
  echo "installed: $(stat -c %s "$installed") bytes; debug information beside the build's: $(stat -c %s "$built.debug" 2>/dev/null || echo none) bytes"

  link=$(readelf --string-dump=.gnu_debuglink "$built" 2>/dev/null | grep -o "$file\.debug" | head -n 1)
  [ "$link" = "$file.debug" ] || fail "the build's $file has no debug link to $file.debug"
  # grep reads the whole list: quitting at the match would leave readelf writing into a closed pipe, and the
  # pipeline failing, whenever the list is longer than one write.
  readelf -S --wide "$built.debug" 2>/dev/null | grep ' \.debug_info ' >/dev/null ||
    fail "$file.debug holds no .debug_info"
  if ! command -v gdb > /dev/null; then
    fail "gdb not found (tools/setup-debian.sh installs it)"
    continue
  fi
  line=$(gdb -batch -nx -iex 'set debuginfod enabled off' -ex 'info line VSTPluginMain' "$built" 2>&1)
  echo "gdb: $line"
  echo "$line" | grep -Eq '^Line [0-9]+ of "[^"]+"' || fail "gdb finds no line for VSTPluginMain in $file"
done
exit $status
