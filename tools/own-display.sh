#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, started for it and stopped after it: a suite that shows
# windows for minutes then runs beside the suites that take turns on the shared display. Without Xvfb the
# command runs on whatever display it was given.
set -u
command -v Xvfb >/dev/null 2>&1 || exec "$@"
ready=$(mktemp)
# The server writes its display number to the file once it accepts connections.
exec 3>"$ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
server=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(head -n1 "$ready")
rm -f "$ready"
if [ -z "$number" ]; then
  kill "$server" 2>/dev/null
  exec "$@"
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
