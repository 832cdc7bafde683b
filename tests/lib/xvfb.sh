# xvfb.sh -- sourced by the window tests: starts a private Xvfb on a free display.
# start_xvfb DIR: -noreset keeps a keyboard layout set before a program connects; exports
# DISPLAY and sets xvfb_pid; prints a message and returns 1 when the server does not come up.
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
}
