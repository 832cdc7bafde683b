#!/usr/bin/env bash
# Measures the editor (not a test): the time zgr-run takes for a script of 10,000 random keys,
# and under Xvfb the real zgr's start-up to its first frame and its processor use while it
# idles in drawing mode for 10 s.
#   measure_editor.sh BIN_DIR     (BIN_DIR holds zgr, zgr-run and the data files)
set -eu
source "$(dirname "$0")/../lib/xvfb.sh"
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
editor=""
xvfb=""
# Each kill may find its process gone already; under set -e that must not stop the clean-up.
trap '[ -z "$editor" ] || kill "$editor" 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" || true; rm -rf "$work"' EXIT

# A reproducible script of random keys, a few a line, that never ends the editor.
awk -v keys=10000 'BEGIN {
  srand(7)
  n = split("Up Down Left Right Home End PgUp PgDn Num5 Enter Esc Space Ctrl Alt F1 F2 F3 " \
            "\"p\" \"b\" \"c\" \"x\" \"-\" \"n\" \"1\" \"2\" \"3\" \"4\" \"5\" \"o\" \"r\" \"a\" " \
            "\"v\" \"h\" Backspace \"q\" \"ж\" Tab", word, " ")
  for (done = 0; done < keys; ) {
    line = ""
    for (w = 1 + int(rand() * 4); w > 0 && done < keys; --w) { line = line word[1 + int(rand() * n)] " "; ++done }
    print line
  }
}' >"$work/keys.txt"
start=$(date +%s%N)
(cd "$work" && "$bin/zgr-run" keys.txt >/dev/null)
echo "zgr-run, 10,000 keys: $((($(date +%s%N) - start) / 1000000)) ms"

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb/xdotool"; exit 0; }
start_xvfb "$work" || exit 1
xvfb=$xvfb_pid

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# First frame: the panel's white frame of item 1 at picture pixel (5,5) shows in the window.
start=$(date +%s%N)
(cd "$work" && exec "$bin/zgr" 2>/dev/null) &
editor=$!
until win=$(xdotool search --onlyvisible --pid "$editor" --name zgr 2>/dev/null | head -1) &&
  [ -n "$win" ]; do sleep 0.002; done
mapped=$((($(date +%s%N) - start) / 1000000))
eval "$(xdotool getwindowgeometry --shell "$win")"
px=$((X + 11 * WIDTH / 640))
py=$((Y + 11 * HEIGHT / 400))
until convert x:root -crop "1x1+$px+$py" -format '%[hex:p{0,0}]' info: 2>/dev/null |
  grep -q '^FFFFFF'; do sleep 0.002; done
shown=$((($(date +%s%N) - start) / 1000000))
echo "zgr: window mapped after ${mapped} ms, panel on the screen after ${shown} ms"

sleep 1.5
xdotool key Escape
sleep 1
p0=$(cpu_ticks "$editor")
x0=$(cpu_ticks "$xvfb")
sleep 10
awk -v p="$(($(cpu_ticks "$editor") - p0))" -v x="$(($(cpu_ticks "$xvfb") - x0))" -v hz="$hz" \
  'BEGIN { printf "idle in drawing mode, 10 s: zgr %.2f%% of a core, X server %.2f%%\n",
           100 * p / hz / 10, 100 * x / hz / 10 }'
xdotool key ctrl+q
