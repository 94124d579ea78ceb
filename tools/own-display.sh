#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, started for it and stopped after it: the tests that show
# windows, drive the pointer and read the screen back then run in parallel, none seeing another's windows.
# The screen is the one the host tests need (at least 1360x800), at 24 bits, with no window manager and
# without GLX, which nothing here uses (OpenGL goes through EGL without a display) and which made up most of
# a server's start.
#
# Listing a GoogleTest program's tests needs no server. A server that cannot start fails the command with the
# server's own words: a screen test run without its display would only skip, or run on a display others use.
# The server never outlives the command: this script stops it once the command ends, however it ends, and
# the server has a parent-death signal for the case where this script itself is killed (CTest kills a test
# that runs out of time with its children, server included). A command that dies of a signal is reported
# with that signal, as if it had run alone.
set -u
for word in "$@"; do
  if [ "$word" = --gtest_list_tests ]; then exec "$@"; fi
done
fail() {
  echo "own-display.sh: $1" >&2
  exit 1
}
command -v Xvfb >/dev/null 2>&1 || fail "no Xvfb (Debian: apt-get install xvfb); this command needs a display of its own"
command -v setpriv >/dev/null 2>&1 || fail "no setpriv (Debian: util-linux)"

work=$(mktemp -d) || fail "no temporary folder"
server=
stop() {
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    # The server can miss a TERM that comes as it settles down to wait for clients (seen on a busy machine: it
    # then waited for ever, and so did the test's entry): it is asked again each second, and killed after ten.
    local tick=0 state=
    while read -r _ _ state _ 2>/dev/null <"/proc/$server/stat" && [ "$state" != Z ]; do
      tick=$((tick + 1))
      if [ "$tick" -ge 200 ]; then
        kill -KILL "$server" 2>/dev/null
      elif [ $((tick % 20)) = 0 ]; then
        kill -TERM "$server" 2>/dev/null
      fi
      sleep 0.05
    done
    wait "$server" 2>/dev/null
    server=
  fi
  rm -rf "$work"
}
trap stop EXIT

# The server writes its display number to the pipe once it takes connections; it picks the lowest free one,
# so parallel servers never race for a number. It must not reset when its last client leaves: a test's
# processes come and go, and a reset drops the connections being made at that moment.
mkfifo "$work/ready" || fail "no pipe in $work"
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1920x1080x24 -extension GLX -nolisten tcp -noreset \
  3>"$work/ready" >/dev/null 2>"$work/server.log" &
server=$!
number=
# A hang guard only: the number, or the end of a server that could not start, comes at once.
read -r -t 60 number <"$work/ready"
if [ -z "$number" ]; then
  cat "$work/server.log" >&2
  fail "the virtual X server did not start"
fi
# The server keeps its log open, unnamed from here on: no file is left behind if this
# script is killed.
rm -rf "$work"
DISPLAY=":$number" "$@"
status=$?
stop
trap - EXIT
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
  # Died of a signal: end the same way, without leaving a core of this shell.
  ulimit -c 0
  kill -s "$((status - 128))" $$
fi
exit "$status"
