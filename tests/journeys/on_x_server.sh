#!/bin/sh
# Runs a command on an X server of its own, of the given screen size:
#   on_x_server.sh 1600x1000 command [arguments...]
# Xvfb picks a free display itself (-displayfd), so that journeys started
# side by side never race for the same display number.
set -u
size=$1
shift
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 200 ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
