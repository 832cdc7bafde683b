#!/usr/bin/env bash
# Measures the window under Xvfb (not a test): time to the first frame, processor time of an
# idle program over 10 s (the program's and the X server's), of a held key's autorepeat, and
# the length of a 48-step zero-tick animation.
#   measure_window.sh BIN_DIR
set -eu
source "$(dirname "$0")/../lib/xvfb.sh"
bin=$1
work=$(mktemp -d)
demo=""
xvfb=""
# Each kill may find its process gone already; under set -e that must not stop the clean-up.
trap '[ -z "$demo" ] || kill "$demo" 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" || true; rm -rf "$work"' EXIT

start_xvfb "$work" || exit 1
xvfb=$xvfb_pid

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
percent() {  # ticks seconds -> percent of one core
  awk -v d="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f%%", 100 * d / hz / s }'
}
# Processor share of the program and of the X server over $1 seconds.
measure() {
  local p0 x0
  p0=$(cpu_ticks "$demo")
  x0=$(cpu_ticks "$xvfb")
  sleep "$1"
  echo "program $(percent $(($(cpu_ticks "$demo") - p0)) "$1")," \
    "X server $(percent $(($(cpu_ticks "$xvfb") - x0)) "$1")"
}

start=$(date +%s%N)
"$bin/window-demo" >"$work/out" 2>"$work/err" &
demo=$!
until xdotool search --onlyvisible --pid "$demo" --name "zgr window demo" >/dev/null; do
  sleep 0.005
done
mapped=$((($(date +%s%N) - start) / 1000000))
sleep 1
echo "window mapped ${mapped} ms after exec; $(grep -o 'first frame.*' "$work/err")"
echo "idle 10 s: $(measure 10)"

"$bin/xkeys" down 88  # hold keypad 2: the X server's autorepeat
echo "key held 5 s: $(measure 5)"
"$bin/xkeys" up 88
lines=$(grep -c 'scan=50' "$work/out")
echo "  (${lines} events for it)"

"$bin/xkeys" tap 69 sleep 500  # F3: the glide
grep -o '48-step glide.*' "$work/err"
