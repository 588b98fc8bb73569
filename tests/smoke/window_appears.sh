#!/usr/bin/env bash
# Starts the built tool on a real X server of its own, as a user starts it but
# with the toolkit's window options on its command line (which it must not
# heed), waits for the window "Pellarin-Converter [v1.0]" centred on the
# screen, then ends the tool with SIGTERM and checks that it exits with status 0.
# Usage: window_appears.sh PATH-TO-pellarin-converter
set -u

exe=${1:?usage: window_appears.sh PATH-TO-pellarin-converter}
title='Pellarin-Converter [v1.0]'

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (tools/deps.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
tool_pid=
cleanup() {
  [ -n "$tool_pid" ] && kill -KILL "$tool_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/tool.log" ] && sed 's/^/  tool: /' "$work/tool.log"
  exit 1
}

# Xvfb picks a free display itself and writes its number to the fd.
screen_w=1024 screen_h=768
Xvfb -displayfd 3 -nolisten tcp -screen 0 ${screen_w}x${screen_h}x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$work/display")"

# Window lookup: xdotool, or xwininfo's tree of every window.
window_shown() {
  if command -v xdotool >/dev/null 2>&1; then
    xdotool search --name 'Pellarin-Converter \[v1\.0\]' >/dev/null 2>&1
  else
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""
  fi
}
command -v xdotool >/dev/null 2>&1 || command -v xwininfo >/dev/null 2>&1 ||
  fail "neither xdotool nor xwininfo is installed"

# As a user starts it: no platform override, its own folder found by itself.
env -u QT_QPA_PLATFORM "$exe" -qwindowtitle Fremd -qwindowgeometry 300x200+5+5 \
  >"$work/tool.log" 2>&1 &
tool_pid=$!

shown=no
for _ in $(seq 200); do
  kill -0 "$tool_pid" 2>/dev/null || break
  if window_shown; then shown=yes; break; fi
  sleep 0.1
done
kill -0 "$tool_pid" 2>/dev/null || { wait "$tool_pid"; fail "the tool ended before its window appeared (status $?)"; }
[ "$shown" = yes ] || fail "no window \"$title\" on $DISPLAY within 20 s"
echo "window \"$title\" appeared on $DISPLAY"

# Centred, as its own start-up places it, whatever the options asked for.
if command -v xdotool >/dev/null 2>&1; then
  xdotool search --name '^Fremd$' >/dev/null 2>&1 && fail "a window is titled \"Fremd\""
  id=$(xdotool search --name 'Pellarin-Converter \[v1\.0\]' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
  [ "$WIDTH" -ne 300 ] || fail "the window took the width of -qwindowgeometry"
  [ $((centre_x - screen_w / 2)) -ge -2 ] && [ $((centre_x - screen_w / 2)) -le 2 ] &&
    [ $((centre_y - screen_h / 2)) -ge -2 ] && [ $((centre_y - screen_h / 2)) -le 2 ] ||
    fail "the window stands at $X,$Y (${WIDTH}x${HEIGHT}), not centred on ${screen_w}x${screen_h}"
  echo "centred at $X,$Y (${WIDTH}x${HEIGHT})"
fi

kill -TERM "$tool_pid"
for _ in $(seq 100); do
  kill -0 "$tool_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$tool_pid" 2>/dev/null && fail "the tool still runs 10 s after SIGTERM"
wait "$tool_pid"
status=$?
tool_pid=
[ "$status" -eq 0 ] || fail "the tool ended with status $status after SIGTERM, expected 0"
echo "PASS: SIGTERM ended the tool with status 0"
