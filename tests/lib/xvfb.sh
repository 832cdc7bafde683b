# xvfb.sh -- sourced by the tests that run a window on a private X server (Xvfb): the window
# back end's test, the editor's window test, the no-sound and the stop-signal fault tests.
#   need_x_tools TOOL...  exits 77 (skipped) unless Xvfb and every TOOL are installed
#   x_scratch [DIR]       $work (DIR, or a new scratch directory) and an EXIT trap that, however
#                         the script ends, ends $app (the program under test) and the X server
#                         and removes $work; LeakSanitizer off for the X and GL libraries
#   start_xvfb DIR        the server; exports DISPLAY, sets xvfb_pid, and exports XDG_CACHE_HOME
#                         as DIR/cache, so what a program keeps for a display stays in DIR
#   window_of PID NAME    prints PID's first window titled NAME, waiting up to 10 s
#   app_ended             waits up to 5 s for $app to end: 1 while it still runs, else 0 with
#                         its exit status in $app_status and $app cleared
#   fail MESSAGE          prints MESSAGE and what the program wrote to $work/out and $work/err,
#                         and ends the test with 1 (a fail defined before this file is kept)

declare -F fail >/dev/null || fail() {
  echo "FAIL: $*"
  local f
  for f in "$work/out" "$work/err"; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; }
  done
  exit 1
}

need_x_tools() {
  local tool
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

x_scratch() {
  work=${1:-$(mktemp -d)}
  app=""
  xvfb_pid=""
  trap end_x_scratch EXIT
  # The libraries SDL loads on X keep allocations of their own to the end: LeakSanitizer would
  # report them. The window's own code is leak-checked on SDL's dummy driver.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

end_x_scratch() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# start_xvfb DIR: -noreset keeps a keyboard layout set before a program connects; prints a
# message and returns 1 when the server does not come up.
start_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$dir/display" \
    2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start: $(cat "$dir/xvfb.log")"
    return 1
  fi
  export DISPLAY=":$(cat "$dir/display")"
  XDG_CACHE_HOME="$(cd "$dir" && pwd)/cache"
  export XDG_CACHE_HOME
}

window_of() {
  timeout 10 xdotool search --sync --pid "$1" --name "$2" 2>/dev/null | head -1
}

app_ended() {
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && return 1
  app_status=0
  wait "$app" || app_status=$?
  app=""
}
