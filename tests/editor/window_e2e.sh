#!/usr/bin/env bash
# The real zgr in a window under Xvfb: keys typed with xdotool (Ctrl+Z and Ctrl+Y among them),
# the window's picture read back and compared pixel by pixel with the screen zgr-run gives for
# the same keys; then Russian text typed on a desktop that switches layouts with Caps Lock (with
# xkeys, beside ZGR, where built).
#   window_e2e.sh ZGR ZGR_RUN
set -u
source "$(dirname "$0")/../lib/xvfb.sh"
zgr=$1
zgr_run=$2
xkeys="$(dirname "$zgr")/xkeys"
need_x_tools xdotool xwd convert compare
x_scratch  # $work; zgr runs as $app

start_xvfb "$work" || fail "no X server"

# Without a display zgr says so and fails.
msg=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$zgr" 2>&1 >/dev/null)
[ $? -ne 0 ] || fail "zgr without a display ended with status 0"
[ -n "$msg" ] || fail "zgr without a display said nothing"

# The keys, one a line for zgr-run; for xdotool each is typed once the one before was served.
# Glides and the name shift are animations the window shows at the eye's pace: wait longer.
keys=(Right Left Esc Enter Right Right Right Right Down Down Down Ctrl 2 Right Right Right
      Alt 3 Next Next Next space Left Left Left Left space x ctrl+z ctrl+y ctrl+z minus Escape
      Right Escape Up Up NumLock Home Home Num5 Up Alt Num5 Right Esc Right Enter Esc Num5 Num1
      NumLock Num5)
script=""
for key in "${keys[@]}"; do
  case $key in
    Next) word=PgDn ;; space) word=Space ;; minus) word='"-"' ;; Escape) word=Esc ;;
    ctrl+z) word=Ctrl+Z ;; ctrl+y) word=Ctrl+Y ;;
    [0-9x]) word="\"$key\"" ;; *) word=$key ;;
  esac
  script+="$word"$'\n'
done
printf '%spng %s\n' "$script" "$work/want.png" >"$work/script"
(cd "$work" && "$zgr_run" script >/dev/null) || fail "zgr-run failed on the script"

# Settings of the test's own, never the user's: the status line and the cursor's outline,
# which are drawn over and beside the picture, are off, so the window shows display memory alone
# (window_status_e2e.sh looks at them).
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/zgr" && echo status_line=off >"$XDG_CONFIG_HOME/zgr/zgr.conf"
(cd "$work" && exec "$zgr" >/dev/null 2>"$work/err") &
app=$!
win=$(window_of "$app" zgr)
[ -n "$win" ] || fail "no window appeared"
sleep 1.5  # start-up's glide
for key in "${keys[@]}"; do
  case $key in
    Ctrl) xkey=Control_L ;; Alt) xkey=Alt_L ;; Esc) xkey=Escape ;; Enter) xkey=Return ;;
    # The keypad's own keys by X keycode, so that xdotool adds no Shift whatever the light shows.
    NumLock) xkey=Num_Lock ;; Num5) xkey=84 ;; Num1) xkey=87 ;;
    *) xkey=$key ;;
  esac
  xdotool key "$xkey" || fail "xdotool key $xkey"
  case $key in Left | Right | Esc | Escape) sleep 0.8 ;;
    *) sleep 0.15 ;; esac
done
sleep 0.5

# The window's picture against zgr-run's PNG $1, named $2 in a failure.
compare_with_zgr_run() {
  eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH HEIGHT
  xwd -id "$win" -silent >"$work/shot.xwd" || fail "xwd"
  # One sample in the middle of each picture pixel of the 4:3 window.
  convert "$work/shot.xwd" -sample 320x200\! "$work/got.png" || fail "convert"
  convert "$1" -type TrueColor "$work/want24.png"
  diff_pixels=$(compare -metric AE "$work/got.png" "$work/want24.png" null: 2>&1)
  if [ "$diff_pixels" != "0" ]; then
    # The pictures stay beside the test's other output in the build tree, never in /tmp.
    cp "$work/got.png" "zgr-e2e-$2-got.png"
    cp "$1" "zgr-e2e-$2-want.png"
    fail "$2: window and zgr-run differ in $diff_pixels pixels ($PWD/zgr-e2e-$2-got.png, -want.png)"
  fi
}
compare_with_zgr_run "$work/want.png" keys

# Ctrl+Q ends the program through the colour chooser's Ctrl trap, Num Lock on or off.
xdotool key Num_Lock || fail "xdotool key Num_Lock"
xdotool key ctrl+q
app_ended || fail "Ctrl+Q did not end zgr"
[ "$app_status" -eq 0 ] || fail "zgr ended with status $app_status"
xdotool key Num_Lock  # off again

# Caps Lock as the layout switch (a common Russian desktop): X's own lock stays off, so text
# mode types «Съешь» in the case the layout gives. X keycodes: Enter 36, y 29, Esc 9, Right 114,
# Alt 64, 5 14, Caps Lock 66, left Shift 50; с 54, ъ 35, е 28, ш 31, ь 58 on the Latin c ] t i m.
if [ -x "$xkeys" ] && command -v setxkbmap >/dev/null; then
  printf '%s\n' Enter '"y"' Alt '"5"' Esc Right Right Enter Esc '"Съешь"' "png $work/caps.png" \
    >"$work/caps-script"
  (cd "$work" && "$zgr_run" caps-script >/dev/null) || fail "zgr-run failed on the caps script"
  setxkbmap -layout us,ru -option grp:caps_toggle || fail "setxkbmap"
  (cd "$work" && exec "$zgr" >/dev/null 2>"$work/err") &
  app=$!
  win=$(window_of "$app" zgr)
  [ -n "$win" ] || fail "no window appeared for the caps test"
  sleep 1.5
  "$xkeys" tap 36 sleep 150 tap 29 sleep 800 tap 64 sleep 150 tap 14 sleep 150 tap 9 sleep 800 \
    tap 114 sleep 800 tap 114 sleep 800 tap 36 sleep 300 tap 9 sleep 800 tap 66 sleep 150 \
    down 50 sleep 30 tap 54 sleep 30 up 50 sleep 100 tap 35 sleep 100 tap 28 sleep 100 \
    tap 31 sleep 100 tap 58 sleep 150 tap 66 sleep 500 || fail "xkeys"
  compare_with_zgr_run "$work/caps.png" caps-layout
  xdotool key ctrl+q
  app_ended || fail "Ctrl+Q did not end zgr after the caps test"
  setxkbmap -layout us -option ""
fi
echo "zgr in a window matches zgr-run (${WIDTH}x${HEIGHT}), lock lights on or off, keypad digits" \
  "with Num Lock, Russian text with Caps Lock as the layout key; Ctrl+Q ends it"
