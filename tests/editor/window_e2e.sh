#!/usr/bin/env bash
# The real zgr in a window under Xvfb: keys typed with xdotool, the window's picture read back
# and compared pixel by pixel with the screen zgr-run gives for the same keys.
#   window_e2e.sh ZGR ZGR_RUN
set -u
source "$(dirname "$0")/../lib/xvfb.sh"
zgr=$1
zgr_run=$2
for tool in Xvfb xdotool xwd convert compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# Under LeakSanitizer the X and GL libraries SDL loads report leaks of their own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
editor=""
xvfb_pid=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && { echo "--- zgr's errors"; cat "$work/err"; }
  exit 1
}

start_xvfb "$work" || fail "no X server"

# Without a display zgr says so and fails.
msg=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$zgr" 2>&1 >/dev/null)
[ $? -ne 0 ] || fail "zgr without a display ended with status 0"
[ -n "$msg" ] || fail "zgr without a display said nothing"

# The keys, one a line for zgr-run; for xdotool each is typed once the one before was served.
# Glides and the name shift are animations the window shows at the eye's pace: wait longer.
keys=(Right Left Esc Enter Right Right Right Right Down Down Down Ctrl 2 Right Right Right
      Alt 3 Next Next Next space Left Left Left Left space x minus Escape Right Escape Up Up
      NumLock Home Home Num5 Up NumLock)
script=""
for key in "${keys[@]}"; do
  case $key in
    Next) word=PgDn ;; space) word=Space ;; minus) word='"-"' ;; Escape) word=Esc ;;
    [0-9x]) word="\"$key\"" ;; *) word=$key ;;
  esac
  script+="$word"$'\n'
done
printf '%spng %s\n' "$script" "$work/want.png" >"$work/script"
(cd "$work" && "$zgr_run" script >/dev/null) || fail "zgr-run failed on the script"

(cd "$work" && exec "$zgr" >/dev/null 2>"$work/err") &
editor=$!
win=$(timeout 10 xdotool search --sync --pid "$editor" --name zgr | head -1)
[ -n "$win" ] || fail "no window appeared"
sleep 1.5  # start-up's glide
for key in "${keys[@]}"; do
  case $key in
    Ctrl) xkey=Control_L ;; Alt) xkey=Alt_L ;; Esc) xkey=Escape ;; Enter) xkey=Return ;;
    NumLock) xkey=Num_Lock ;; Num5) xkey=KP_5 ;; # Num Lock is on here: KP_5 is keypad 5 as is
    *) xkey=$key ;;
  esac
  xdotool key "$xkey" || fail "xdotool key $xkey"
  case $key in Left | Right | Esc | Escape) sleep 0.8 ;;
    *) sleep 0.15 ;; esac
done
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH HEIGHT
xwd -id "$win" -silent >"$work/shot.xwd" || fail "xwd"
# One sample in the middle of each picture pixel of the 4:3 window.
convert "$work/shot.xwd" -sample 320x200\! "$work/got.png" || fail "convert"
convert "$work/want.png" -type TrueColor "$work/want24.png"
diff_pixels=$(compare -metric AE "$work/got.png" "$work/want24.png" null: 2>&1)
if [ "$diff_pixels" != "0" ]; then
  # The pictures stay beside the test's other output in the build tree, never in /tmp.
  cp "$work/got.png" zgr-e2e-got.png
  cp "$work/want.png" zgr-e2e-want.png
  fail "window and zgr-run differ in $diff_pixels pixels ($PWD/zgr-e2e-got.png, -want.png)"
fi

# Ctrl+Q ends the program through the colour chooser's Ctrl trap, Num Lock on or off.
xdotool key Num_Lock || fail "xdotool key Num_Lock"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.05; done
kill -0 "$editor" 2>/dev/null && fail "Ctrl+Q did not end zgr"
wait "$editor"
status=$?
editor=""
[ "$status" -eq 0 ] || fail "zgr ended with status $status"
xdotool key Num_Lock  # off again
echo "zgr in a window matches zgr-run (${WIDTH}x${HEIGHT}), lock lights on or off; Ctrl+Q ends it"
